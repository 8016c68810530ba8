// Which declaration values a resource may keep, and how a kept one is written. A value keeps its
// tokens as the resource wrote them, so it reads back as they did; what may stand in it is held to
// plain values: no block, no statement's end, no token the tokenizer had to mend (those are
// left out before they get here), and no link but those the resource's place allows.

import { Brackets } from './brackets';
import { type CSSToken, TokenType, tokenValue } from './tokens';

/** Which links a value may keep: all others, and every loading function, leave it out. */
export type LinkRule = (link: string) => boolean;

export const fragmentsOnly: LinkRule = (link) => link.startsWith('#');
// A data URL loads nothing from anywhere: what it holds is in the sheet already.
export const fragmentsAndData: LinkRule = (link) => link.startsWith('#') || /^data:/i.test(link);

// Functions whose arguments name something to load (image-set takes plain strings as links), or,
// for attr(), take a link from an attribute where no check sees it.
const loadingFunctions: ReadonlySet<string> = new Set([
  'src',
  'image',
  'image-set',
  '-webkit-image-set',
  'cross-fade',
  '-webkit-cross-fade',
  'element',
  '-moz-element',
  'paint',
  'attr',
]);

const valueTokens: ReadonlySet<TokenType> = new Set([
  TokenType.Ident,
  TokenType.Function,
  TokenType.Hash,
  TokenType.String,
  TokenType.URL,
  TokenType.Number,
  TokenType.Percentage,
  TokenType.Dimension,
  TokenType.Whitespace,
  TokenType.Comment,
  TokenType.Delim,
  TokenType.Comma,
  TokenType.Colon,
  TokenType.OpenParen,
  TokenType.CloseParen,
  TokenType.OpenSquare,
  TokenType.CloseSquare,
]);

// One for every value, which is read at once from start to end.
const valueBrackets = new Brackets();

/** True when the value holds only plain tokens, brackets that match, and no link but those `keeps` allows. */
export function isAllowedValue(tokens: readonly CSSToken[], keeps: LinkRule): boolean {
  const brackets = valueBrackets;
  brackets.reset();
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as CSSToken;
    const kind = token[0];
    if (!valueTokens.has(kind)) return false;
    // A lone backslash would start an escape of whatever we write after it.
    if (kind === TokenType.Delim && token[1] === '\\') return false;
    if (kind === TokenType.URL && !keeps(tokenValue(token))) return false;
    brackets.take(kind);
    if (kind !== TokenType.Function) continue;
    const name = tokenValue(token).toLowerCase();
    if (loadingFunctions.has(name)) return false;
    if (name !== 'url') continue;
    // The function's one argument: a string that names a link it keeps.
    let next = index + 1;
    while (tokens[next]?.[0] === TokenType.Whitespace || tokens[next]?.[0] === TokenType.Comment) next++;
    const argument = tokens[next];
    if (argument?.[0] !== TokenType.String || !keeps(tokenValue(argument))) return false;
  }
  return !brackets.broken && !brackets.inside;
}

/**
 * The value as text: each token as written, white space as one space, and a comment as an empty
 * one, so that two tokens it kept apart (`url/**\/(`) stay apart.
 */
export function writtenValue(tokens: readonly CSSToken[]): string {
  let text = '';
  for (const token of tokens) {
    if (token[0] === TokenType.Whitespace) text += ' ';
    else if (token[0] === TokenType.Comment) text += '/**/';
    else text += token[1];
  }
  return text;
}
