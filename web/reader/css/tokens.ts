// The tokens of the CSS that a resource brings, cut by a maintained CSS Syntax tokenizer. Each
// token keeps its text as written, so a kept value can be written back token by token; a token
// that the tokenizer had to mend (a string or a url cut off by the end of the text, an escape of
// nothing) is marked, since its text written back before other text would read differently.

import { type CSSToken, TokenType, tokenizer } from '@csstools/css-tokenizer';
import { blocksEnd, plainPreludeEnd, statementStart } from './passOver';

export { TokenType };
export type { CSSToken };

/**
 * The tokens of a text in its order, comments included, each with whether it was mended; and the
 * rules and blocks that nothing reads, passed over on the text's characters where they can be.
 * Each token's place is where it stands in the whole text.
 */
export class CssTokens {
  private stream: ReturnType<typeof tokenizer> | null = null;
  // Where the tokens now cut begin in the text, and where the next token begins.
  private base = 0;
  private at = 0;
  // Where a scan of the text last gave up: no scan is tried again before the tokens pass it.
  private scannedTo = -1;
  /** Whether the token `next` gave last was mended. */
  mended = false;

  constructor(private readonly text: string) {}

  /** The next token; null at the text's end. */
  next(): CSSToken | null {
    if (this.stream === null) {
      this.base = this.at;
      this.stream = tokenizer({ css: this.base === 0 ? this.text : this.text.slice(this.base) }, { onParseError: () => (this.mended = true) });
    }
    this.mended = false;
    const token = this.stream.nextToken();
    if (token[0] === TokenType.EOF) return null;
    if (this.base > 0) {
      token[2] += this.base;
      token[3] += this.base;
    }
    this.at = token[3] + 1;
    return token;
  }

  // The tokenizer starts again where the text passed over ends; a scan that gave up is not tried
  // again on the text it has looked at.
  private passTo(end: number): boolean {
    if (end < 0) {
      this.scannedTo = ~end;
      return false;
    }
    this.at = end;
    this.stream = null;
    return true;
  }

  /**
   * Passes over the style rule that begins here, past white space and comments, when its prelude
   * is plain and `reads` says that its block is not read: the rule and all of its block. False,
   * with nothing passed over, where that cannot be told on the characters.
   */
  passOverRule(reads: (prelude: string) => boolean): boolean {
    if (this.at <= this.scannedTo) return false;
    const start = statementStart(this.text, this.at);
    if (start < 0) return this.passTo(start);
    const preludeEnd = plainPreludeEnd(this.text, start);
    if (preludeEnd < 0) return this.passTo(preludeEnd);
    // A rule that is read is scanned no further: its tokens come next.
    if (reads(this.text.slice(start, preludeEnd))) return this.passTo(~preludeEnd);
    return this.passTo(blocksEnd(this.text, preludeEnd + 1, 1));
  }

  /** Passes over the rest of the blocks that the last token stands `depth` deep in; false, with nothing passed over, where that cannot be told on the characters. */
  passOverBlocks(depth: number): boolean {
    return this.at > this.scannedTo && this.passTo(blocksEnd(this.text, this.at, depth));
  }
}

/** Hands each token of `text` to `visit` in the order of the text, comments included, with whether it was mended. */
export function visitCssTokens(text: string, visit: (token: CSSToken, mended: boolean) => void): void {
  const tokens = new CssTokens(text);
  for (let token = tokens.next(); token !== null; token = tokens.next()) visit(token, tokens.mended);
}

/** The name of an ident, function, at-keyword or hash, or the text of a string, url or delimiter; else "". */
export function tokenValue(token: CSSToken): string {
  const value = (token[4] as { value?: unknown } | undefined)?.value;
  return typeof value === 'string' ? value : '';
}

export const isWhitespaceOrComment = (token: CSSToken | undefined): boolean => token?.[0] === TokenType.Whitespace || token?.[0] === TokenType.Comment;

export const isDelim = (token: CSSToken | undefined, character: string): boolean => token?.[0] === TokenType.Delim && token[1] === character;

/** The tokens without the white space and comments at their two ends. */
export function trimmed(tokens: readonly CSSToken[]): readonly CSSToken[] {
  let start = 0;
  let end = tokens.length;
  while (start < end && isWhitespaceOrComment(tokens[start])) start++;
  while (end > start && isWhitespaceOrComment(tokens[end - 1])) end--;
  return start === 0 && end === tokens.length ? tokens : tokens.slice(start, end);
}

/** The tokens cut at each comma that stands outside every bracket and function; the tokens themselves where none does. */
export function commaPieces(tokens: readonly CSSToken[]): ReadonlyArray<readonly CSSToken[]> {
  const pieces: Array<readonly CSSToken[]> = [];
  let depth = 0;
  let start = 0;
  for (let index = 0; index < tokens.length; index++) {
    const kind = (tokens[index] as CSSToken)[0];
    if (kind === TokenType.OpenParen || kind === TokenType.Function || kind === TokenType.OpenSquare) depth += 1;
    else if ((kind === TokenType.CloseParen || kind === TokenType.CloseSquare) && depth > 0) depth -= 1;
    else if (kind === TokenType.Comma && depth === 0) {
      pieces.push(tokens.slice(start, index));
      start = index + 1;
    }
  }
  pieces.push(start === 0 ? tokens : tokens.slice(start));
  return pieces;
}
