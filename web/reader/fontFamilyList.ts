// The families that a `font-family` or `font` declaration names, as CSS reads its value: each
// piece between the list's commas is one family, a string or names joined by single spaces; in
// the `font` shorthand the list comes after the size and line height, its last numbers.

import { type CssToken, cssTokens } from './cssTokens';

/** One family of a list: its name, and where it stands in the value. */
export interface NamedFamily {
  readonly family: string;
  readonly start: number;
  readonly end: number;
}

function familyOf(tokens: readonly CssToken[]): NamedFamily | null {
  const named = tokens.filter((token) => token.kind !== 'whitespace');
  const [first] = named;
  const last = named[named.length - 1];
  if (first === undefined || last === undefined) return null;
  if (named.length === 1 && first.kind === 'string') return { family: first.value, start: first.start, end: first.end };
  if (named.some((token) => token.kind !== 'ident')) return null;
  return { family: named.map((token) => token.value).join(' '), start: first.start, end: last.end };
}

/** The families that a declaration of `property` with `value` names; none for other properties. */
export function namedFamilies(property: string, value: string): NamedFamily[] {
  const name = property.trim().toLowerCase();
  if (name !== 'font-family' && name !== 'font') return [];
  let tokens = cssTokens(value);
  const bang = tokens.findIndex((token) => token.kind === 'delim' && token.value === '!');
  if (bang >= 0) tokens = tokens.slice(0, bang);
  if (name === 'font') {
    let last = tokens.length - 1;
    while (last >= 0 && tokens[last]?.kind !== 'number') last--;
    if (last < 0) return [];
    tokens = tokens.slice(last + 1);
  }
  const families: NamedFamily[] = [];
  let piece: CssToken[] = [];
  for (const token of [...tokens, null]) {
    if (token !== null && token.kind !== ',') {
      piece.push(token);
      continue;
    }
    const family = familyOf(piece);
    if (family !== null) families.push(family);
    piece = [];
  }
  return families;
}
