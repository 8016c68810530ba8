// The tokens of the CSS that a resource brings, cut by a maintained CSS Syntax tokenizer. Each
// token keeps its text as written, so a kept value can be written back token by token; a token
// that the tokenizer had to mend (a string or a url cut off by the end of the text, an escape of
// nothing) is marked, since its text written back before other text would read differently.

import { type CSSToken, TokenType, tokenizer } from '@csstools/css-tokenizer';

export { TokenType };
export type { CSSToken };

/** Hands each token of `text` to `visit` in the order of the text, comments included, with whether it was mended. */
export function visitCssTokens(text: string, visit: (token: CSSToken, mended: boolean) => void): void {
  let mended = false;
  const stream = tokenizer({ css: text }, { onParseError: () => (mended = true) });
  for (;;) {
    const token = stream.nextToken();
    if (token[0] === TokenType.EOF) return;
    visit(token, mended);
    mended = false;
  }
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

/** The tokens cut at each comma that stands outside every bracket and function. */
export function commaPieces(tokens: readonly CSSToken[]): CSSToken[][] {
  const pieces: CSSToken[][] = [[]];
  let depth = 0;
  for (const token of tokens) {
    const kind = token[0];
    if (kind === TokenType.OpenParen || kind === TokenType.Function || kind === TokenType.OpenSquare) depth += 1;
    else if ((kind === TokenType.CloseParen || kind === TokenType.CloseSquare) && depth > 0) depth -= 1;
    if (kind === TokenType.Comma && depth === 0) pieces.push([]);
    else (pieces[pieces.length - 1] as CSSToken[]).push(token);
  }
  return pieces;
}
