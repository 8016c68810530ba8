// A sheet's font faces as we write them: the family under the name the sheet's rules are written
// with, each source a font link resolved against the sheet's own address (or a local face) with its
// format and technology hints, and the descriptors that a face uses. The rest of a face is left out.

import { identifier, quoted } from './escape';
import { withResourceFamilies } from './faces';
import type { AtRule } from './statements';
import { type CSSToken, TokenType, commaPieces, isWhitespaceOrComment, tokenValue } from './tokens';
import { writtenDeclarations } from './writer';

const faceDescriptors: ReadonlySet<string> = new Set([
  'font-style',
  'font-weight',
  'font-stretch',
  'font-display',
  'unicode-range',
  'font-feature-settings',
  'font-variation-settings',
]);

/** A face's link resolved against the sheet's address; null where it names no font file. */
function resolvedLink(link: string, sheetLink: string): string | null {
  if (link === '' || link.startsWith('#') || !URL.canParse(link, sheetLink)) return null;
  return new URL(link, sheetLink).href;
}

const significant = (tokens: readonly CSSToken[]): CSSToken[] => tokens.filter((token) => !isWhitespaceOrComment(token));

/** The strings and names of a function's argument list, or null where it holds anything else. */
function argumentsOf(tokens: readonly CSSToken[]): string[] | null {
  const values: string[] = [];
  for (const piece of commaPieces(tokens)) {
    const [token, ...rest] = significant(piece);
    if (token === undefined || rest.length > 0 || (token[0] !== TokenType.String && token[0] !== TokenType.Ident)) return null;
    values.push(tokenValue(token));
  }
  return values;
}

/** One source of a face's `src`, as we write it; null where it is not a font link or a local face. */
function writtenSource(tokens: readonly CSSToken[], sheetLink: string): string | null {
  const parts = significant(tokens);
  const [first] = parts;
  let index = 1;
  let link: string | null = null;
  if (first?.[0] === TokenType.URL) link = tokenValue(first);
  else if (first?.[0] === TokenType.Function && /^url$/i.test(tokenValue(first)) && parts[1]?.[0] === TokenType.String && parts[2]?.[0] === TokenType.CloseParen) {
    link = tokenValue(parts[1]);
    index = 3;
  } else if (first?.[0] === TokenType.Function && /^local$/i.test(tokenValue(first)) && parts[parts.length - 1]?.[0] === TokenType.CloseParen) {
    const names = parts.slice(1, -1);
    if (names.length === 0 || !names.every((token) => token[0] === TokenType.Ident) && !(names.length === 1 && names[0]?.[0] === TokenType.String)) return null;
    return `local(${quoted(names.map(tokenValue).join(' '))})`;
  }
  if (link === null) return null;
  const resolved = resolvedLink(link, sheetLink);
  if (resolved === null) return null;
  let written = `url(${quoted(resolved)})`;
  // Then its format() and tech() hints.
  while (index < parts.length) {
    const hint = parts[index] as CSSToken;
    let close = index + 1;
    while (close < parts.length && (parts[close] as CSSToken)[0] !== TokenType.CloseParen) close++;
    if (hint[0] !== TokenType.Function || close >= parts.length) return null;
    const name = tokenValue(hint).toLowerCase();
    const values = argumentsOf(parts.slice(index + 1, close));
    if (values === null || (name !== 'format' && name !== 'tech')) return null;
    written += name === 'format' ? ` format(${values.map(quoted).join(', ')})` : ` tech(${values.map(identifier).join(', ')})`;
    index = close + 1;
  }
  return written;
}

/** A face of the sheet as we write it, under its own name: its family, its sources and the descriptors a face uses. */
export function writtenFace(rule: AtRule, sheetLink: string, renamed: ReadonlyMap<string, string>): string | null {
  if (rule.name !== 'font-face') return null;
  const declarations: string[] = [];
  let family: string | undefined;
  for (const declaration of rule.declarations ?? []) {
    const name = declaration.name.toLowerCase();
    if (name === 'font-family') {
      const value = withResourceFamilies('font-family', declaration.value, renamed, []);
      const [only, ...rest] = significant(value);
      if (only?.[0] !== TokenType.String || rest.length > 0) return null;
      family = tokenValue(only);
    } else if (name === 'src') {
      const sources = commaPieces(declaration.value).map((piece) => writtenSource(piece, sheetLink));
      if (sources.every((source) => source !== null) && sources.length > 0) declarations.push(`src: ${sources.join(', ')}`);
    } else if (faceDescriptors.has(name)) {
      for (const written of writtenDeclarations([declaration], () => false)) declarations.push(written);
    }
  }
  return family === undefined ? null : `@font-face { ${[`font-family: ${quoted(family)}`, ...declarations].map((declaration) => `${declaration};`).join(' ')} }`;
}

