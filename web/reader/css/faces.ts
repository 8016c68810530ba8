// The families of a resource's faces. No face that a resource brings may draw a text of the page:
// a sheet's faces each take a name of its own, and a font's face is renamed where it would take a
// family that the page's texts use, or a name that the engine reads as a generic family.

import { quoted } from './escape';
import { type CSSToken, TokenType, commaPieces, isDelim, isWhitespaceOrComment, tokenValue, trimmed } from './tokens';

/** The families that the page's own texts are drawn in: its own family and the kit's family list. */
export const pageFontFamilies: readonly string[] = [
  'v-sans',
  '-apple-system',
  'BlinkMacSystemFont',
  'Segoe UI',
  'Roboto',
  'Helvetica Neue',
  'Arial',
  'Noto Sans',
  'sans-serif',
  'Apple Color Emoji',
  'Segoe UI Emoji',
  'Segoe UI Symbol',
  'Noto Color Emoji',
];

// The generic families, and the names by which the engine reaches its system and generic faces.
const genericFamilies: readonly string[] = [
  'serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'math', 'emoji', 'fangsong',
  'BlinkMacSystemFont', '-webkit-body', '-webkit-standard', '-webkit-pictograph',
];
const genericPrefixes: readonly string[] = ['ui-', '-webkit-', '-apple-'];

/** A family name without the quotes around it and the white space at its ends. */
const unquoted = (family: string): string => family.trim().replace(/^(["'])(.*)\1$/s, '$2').trim();

/** A family name as the engine compares it: without quotes around it, case, or runs of white space. */
export function familyKey(family: string): string {
  return unquoted(family).replace(/\s+/g, ' ').toLowerCase();
}

const reserved = new Set([...pageFontFamilies, ...genericFamilies].map(familyKey));

/** Whether a face under this name could draw a text of the page. */
export function isPageFontFamily(family: string): boolean {
  const key = familyKey(family);
  return reserved.has(key) || genericPrefixes.some((prefix) => key.startsWith(prefix));
}

/** The name a resource's face is declared under where it may not keep its own. */
export const ownFaceName = (family: string): string => `${unquoted(family)} (icon font)`;

/** The name a font file's face is declared under: its own, unless a page text could be drawn in it. */
export function resourceFaceName(family: string): string {
  return isPageFontFamily(family) ? ownFaceName(family) : family;
}

/** One family of a list: its name, and the tokens it stands on. */
interface NamedFamily {
  readonly family: string;
  readonly start: number;
  readonly end: number;
}

/** A piece of a family list, a string or names joined by white space, as a family. */
function familyOf(tokens: readonly CSSToken[], offset: number): NamedFamily | null {
  let start = 0;
  let end = tokens.length;
  while (start < end && isWhitespaceOrComment(tokens[start])) start++;
  while (end > start && isWhitespaceOrComment(tokens[end - 1])) end--;
  const named = tokens.slice(start, end).filter((token) => !isWhitespaceOrComment(token));
  const [first] = named;
  if (first === undefined) return null;
  if (named.length === 1 && first[0] === TokenType.String) return { family: tokenValue(first), start: offset + start, end: offset + end };
  if (named.some((token) => token[0] !== TokenType.Ident)) return null;
  return { family: named.map(tokenValue).join(' '), start: offset + start, end: offset + end };
}

const isNumeric = (token: CSSToken): boolean => token[0] === TokenType.Number || token[0] === TokenType.Dimension || token[0] === TokenType.Percentage;

/** Where a value's `!important` begins, or its length. */
function importanceStart(tokens: readonly CSSToken[]): number {
  const bang = tokens.findIndex((token) => isDelim(token, '!'));
  return bang < 0 ? tokens.length : bang;
}

/**
 * The families that a `font-family` or `font` value names at its top level, with where they stand
 * among its tokens; in the `font` shorthand the list comes after the size and line height, its last
 * numbers. None for other properties.
 */
export function namedFamilies(property: string, tokens: readonly CSSToken[]): NamedFamily[] {
  const name = property.toLowerCase();
  if (name !== 'font-family' && name !== 'font') return [];
  const end = importanceStart(tokens);
  let start = 0;
  if (name === 'font') {
    let last = end - 1;
    while (last >= 0 && !isNumeric(tokens[last] as CSSToken)) last--;
    if (last < 0) return [];
    start = last + 1;
  }
  const families: NamedFamily[] = [];
  let offset = start;
  for (const piece of commaPieces(tokens.slice(start, end))) {
    const family = familyOf(piece, offset);
    if (family !== null) families.push(family);
    offset += piece.length + 1;
  }
  return families;
}

const isVarFunction = (token: CSSToken): boolean => token[0] === TokenType.Function && tokenValue(token).toLowerCase() === 'var';

/** Where the strings of a value's `var()` functions stand among its tokens: their fallbacks' strings. */
function stringsInVar(tokens: readonly CSSToken[]): Set<number> {
  const strings = new Set<number>();
  let inVar = 0;
  let depth = 0;
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as CSSToken;
    const kind = token[0];
    if (kind === TokenType.Function || kind === TokenType.OpenParen) {
      depth++;
      if (kind === TokenType.Function && tokenValue(token).toLowerCase() === 'var' && inVar === 0) inVar = depth;
    } else if (kind === TokenType.CloseParen) {
      if (depth === inVar) inVar = 0;
      depth = Math.max(0, depth - 1);
    } else if (kind === TokenType.String && inVar > 0) {
      strings.add(index);
    }
  }
  return strings;
}

/**
 * The families that a `font-family` or `font` value gives, in the order they stand in it: those of
 * its family list, and the strings of its `var()` fallbacks.
 */
export function givenFamilies(property: string, tokens: readonly CSSToken[]): string[] {
  const placed: Array<[number, string]> = namedFamilies(property, tokens).map(({ family, start }) => [start, family]);
  for (const index of stringsInVar(tokens)) placed.push([index, tokenValue(tokens[index] as CSSToken)]);
  return placed.sort(([a], [b]) => a - b).map(([, family]) => family);
}

/** A string token that we write, for a family name. */
const familyToken = (family: string): CSSToken => [TokenType.String, quoted(family), -1, -1, { value: family }];

/**
 * A declaration's value with every family of `renamed` (by family key) under its new name: the
 * families of a `font-family` or `font` list, and any string of a custom property or a `var()`
 * fallback. Then, where it names one of the resource's families, the other families of
 * `appended` after its own, so that a glyph that its own face lacks is drawn from the face that
 * holds it.
 */
export function withResourceFamilies(property: string, tokens: readonly CSSToken[], renamed: ReadonlyMap<string, string>, appended: readonly string[]): readonly CSSToken[] {
  if (renamed.size === 0) return tokens;
  const isCustom = property.startsWith('--');
  const name = property.toLowerCase();
  // Most declarations name no family at all: no list of them, and no string where one could stand.
  if (name !== 'font-family' && name !== 'font' && !((isCustom || tokens.some(isVarFunction)) && tokens.some((token) => token[0] === TokenType.String))) return tokens;
  const listed = namedFamilies(property, tokens);
  const named = new Set<string>();
  const out: CSSToken[] = [];
  let copied = 0;
  const copy = (until: number): void => {
    for (; copied < until; copied++) out.push(tokens[copied] as CSSToken);
  };
  for (const { family, start, end } of listed) {
    const name = renamed.get(familyKey(family));
    if (name === undefined) continue;
    named.add(name);
    copy(start);
    out.push(familyToken(name));
    copied = end;
  }
  copy(tokens.length);
  // Strings of custom properties and of var() fallbacks name families where no list says so.
  const inVar = stringsInVar(out);
  for (let index = 0; index < out.length; index++) {
    const token = out[index] as CSSToken;
    if (token[0] !== TokenType.String || token[2] < 0 || !(isCustom || inVar.has(index))) continue;
    const name = renamed.get(familyKey(tokenValue(token)));
    if (name === undefined) continue;
    if (inVar.has(index)) named.add(name);
    out[index] = familyToken(name);
  }
  if (named.size === 0 || (name !== 'font-family' && name !== 'font')) return out;
  const others = appended.filter((family) => !named.has(family));
  if (others.length === 0) return out;
  const end = importanceStart(out);
  const comma: CSSToken = [TokenType.Comma, ',', -1, -1, undefined];
  const space: CSSToken = [TokenType.Whitespace, ' ', -1, -1, undefined];
  const tail = others.flatMap((family) => [comma, space, familyToken(family)]);
  return [...trimmed(out.slice(0, end)), ...tail, ...(end < out.length ? [space, ...out.slice(end)] : [])];
}
