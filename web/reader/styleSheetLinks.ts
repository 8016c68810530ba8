// A fetched sheet is put into the page as the text of a `style` element, where its relative links
// would resolve against the page itself; a browser resolves a linked sheet's links against the
// sheet's own address. So each link of the sheet that is not absolute is written out resolved
// against the sheet's link, and nothing else of the text changes.
//
// The links are found on the text's CSS tokens, so that neither a comment nor a string is taken
// for one and `u\72l(` counts as `url(`: the `url(…)` tokens, the strings of `url("…")` functions
// and the strings of `@import` rules. A link that is absolute (a `data:` URL among them), a
// fragment of the document or empty stays as written.

import { type CssToken, isNewline, isNonPrintable, isWhitespace, visitCssTokens } from './cssTokens';

const backslash = 0x5c;
const quotationMark = 0x22;
const apostrophe = 0x27;
const leftParenthesis = 0x28;
const rightParenthesis = 0x29;

/** One link: its decoded value, where it stands in the text, and the quote around it, if any. */
interface Link {
  readonly value: string;
  readonly start: number;
  readonly end: number;
  readonly quote: number | null;
}

/** The links of a sheet's text, in the order of the text. */
function findLinks(text: string): Link[] {
  const links: Link[] = [];
  const add = (token: CssToken, quote: number | null): void => {
    links.push({ value: token.value, start: token.valueStart, end: token.valueEnd, quote });
  };
  // After a `url(` function, or after `@import` and its white space, what a string would be.
  let awaiting: 'url' | 'import' | null = null;
  visitCssTokens(text, (token) => {
    if (token.kind === 'url') add(token, null);
    else if (token.kind === 'string' && awaiting !== null) add(token, text.charCodeAt(token.start));
    if (token.kind === 'whitespace' && awaiting !== null) return;
    if (token.kind === 'function') awaiting = /^url$/i.test(token.value) ? 'url' : null;
    else awaiting = token.kind === 'at-keyword' && /^import$/i.test(token.value) ? 'import' : null;
  });
  return links;
}

/**
 * The link resolved against the sheet, or null where it stays as written: where it is empty, a
 * fragment of the document, or absolute. Absolute here means that the sheet's address changes
 * nothing: `http:x.woff` in a sheet fetched over http names a file beside the sheet.
 */
function resolvedLink(value: string, sheetLink: string): string | null {
  if (value === '' || value.startsWith('#') || !URL.canParse(value, sheetLink)) return null;
  const resolved = new URL(value, sheetLink).href;
  return URL.canParse(value) && new URL(value).href === resolved ? null : resolved;
}

/** A link written back into the sheet: escaped where its quoting needs it. */
function written(link: string, quote: number | null): string {
  let out = '';
  for (const character of link) {
    const c = character.charCodeAt(0);
    if (isNewline(c) || isNonPrintable(c) || (quote === null && isWhitespace(c))) out += `\\${c.toString(16)} `;
    else if (c === backslash || c === quote || (quote === null && (c === quotationMark || c === apostrophe || c === leftParenthesis || c === rightParenthesis))) out += `\\${character}`;
    else out += character;
  }
  return out;
}

/** The sheet's text with each link that is not absolute resolved against `sheetLink`. */
export function resolveStyleSheetLinks(text: string, sheetLink: string): string {
  if (!URL.canParse(sheetLink)) return text;
  const pieces: string[] = [];
  let copiedUntil = 0;
  for (const { value, start, end, quote } of findLinks(text)) {
    const resolved = resolvedLink(value, sheetLink);
    if (resolved === null) continue;
    pieces.push(text.slice(copiedUntil, start), written(resolved, quote));
    copiedUntil = end;
  }
  if (pieces.length === 0) return text;
  pieces.push(text.slice(copiedUntil));
  return pieces.join('');
}
