// A fetched sheet is put into the page as the text of a `style` element, where its relative links
// would resolve against the page itself; a browser resolves a linked sheet's links against the
// sheet's own address. So each link of the sheet that is not absolute is written out resolved
// against the sheet's link, and nothing else of the text changes.
//
// The links are found as CSS Syntax tokenizes the text, in one pass: comments and strings are
// skipped whole, so that neither is mistaken for a link; `url(` counts only where an identifier
// token starts, escapes included (`u\72l(` is `url(`). The links are the `url(…)` tokens, the
// strings of `url("…")` functions and the strings of `@import` rules. A link that is absolute (a
// `data:` URL among them), a fragment of the document or empty stays as written.

const backslash = 0x5c;
const quotationMark = 0x22;
const apostrophe = 0x27;
const leftParenthesis = 0x28;
const rightParenthesis = 0x29;
const hyphen = 0x2d;
const plus = 0x2b;
const fullStop = 0x2e;
const asterisk = 0x2a;
const solidus = 0x2f;
const numberSign = 0x23;
const commercialAt = 0x40;
const lessThan = 0x3c;
const greaterThan = 0x3e;
const exclamation = 0x21;
const percent = 0x25;
const carriageReturn = 0x0d;
const lineFeed = 0x0a;
const replacementCharacter = '\ufffd';

// Outside the text charCodeAt gives NaN, which none of these accepts.
const isNewline = (c: number): boolean => c === lineFeed || c === carriageReturn || c === 0x0c;
const isWhitespace = (c: number): boolean => isNewline(c) || c === 0x09 || c === 0x20;
const isDigit = (c: number): boolean => c >= 0x30 && c <= 0x39;
const isHexDigit = (c: number): boolean => isDigit(c) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
const isLetter = (c: number): boolean => (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);
// A UTF-16 surrogate stands for a code point past ASCII, which is an identifier code point; so does
// NUL, which the tokenizer reads as U+FFFD.
const isIdentStart = (c: number): boolean => isLetter(c) || c === 0x5f || c >= 0x80 || c === 0;
const isIdentCodePoint = (c: number): boolean => isIdentStart(c) || isDigit(c) || c === hyphen;
const isNonPrintable = (c: number): boolean => (c >= 0x01 && c <= 0x08) || c === 0x0b || (c >= 0x0e && c <= 0x1f) || c === 0x7f;
// Characters that are always a token of their own (a solidus too, once no comment starts at it).
const singleTokens = new Uint8Array(128);
for (const character of '()[]{},:;!$%&*/=>?^|~`') singleTokens[character.charCodeAt(0)] = 1;

interface Scanned {
  /** The decoded value (for an escape, the code point it stands for). */
  readonly value: string;
  /** Where the scan goes on. */
  readonly next: number;
}

/** One token's link: its decoded value and where it stands in the text. */
interface Link {
  readonly value: string;
  readonly start: number;
  readonly end: number;
  /** The quote around it, or null for a `url(…)` token. */
  readonly quote: number | null;
}

/** The links of a sheet's text, in the order of the text. */
function findLinks(text: string): Link[] {
  const links: Link[] = [];

  function at(index: number): number {
    return text.charCodeAt(index);
  }

  function startsEscape(index: number): boolean {
    return at(index) === backslash && !isNewline(at(index + 1));
  }

  function startsIdent(index: number): boolean {
    const first = at(index);
    if (first === hyphen) {
      const second = at(index + 1);
      return isIdentStart(second) || second === hyphen || startsEscape(index + 1);
    }
    return isIdentStart(first) || startsEscape(index);
  }

  function startsNumber(index: number): boolean {
    const first = at(index);
    if (first === plus || first === hyphen) {
      const second = at(index + 1);
      return isDigit(second) || (second === fullStop && isDigit(at(index + 2)));
    }
    if (first === fullStop) return isDigit(at(index + 1));
    return isDigit(first);
  }

  /** An escape whose backslash stands at `index`. */
  function escapedCodePoint(index: number): Scanned {
    let next = index + 1;
    if (next >= text.length) return { value: replacementCharacter, next };
    if (!isHexDigit(at(next))) return { value: text[next] as string, next: next + 1 };
    const digitsEnd = Math.min(next + 6, text.length);
    while (next < digitsEnd && isHexDigit(at(next))) next++;
    const codePoint = Number.parseInt(text.slice(index + 1, next), 16);
    if (at(next) === carriageReturn && at(next + 1) === lineFeed) next += 2;
    else if (isWhitespace(at(next))) next++;
    const valid = codePoint !== 0 && codePoint <= 0x10ffff && !(codePoint >= 0xd800 && codePoint <= 0xdfff);
    return { value: valid ? String.fromCodePoint(codePoint) : replacementCharacter, next };
  }

  /** Where an identifier sequence from `index` ends. */
  function identEnd(index: number): number {
    let next = index;
    for (;;) {
      if (isIdentCodePoint(at(next))) next++;
      else if (startsEscape(next)) next = escapedCodePoint(next).next;
      else return next;
    }
  }

  /** The name an identifier sequence stands for, decoded; only for the few names that matter. */
  function identName(index: number, end: number): string {
    const written = text.slice(index, end);
    if (!written.includes('\\')) return written;
    let value = '';
    let next = index;
    while (next < end) {
      if (at(next) === backslash) {
        const escaped = escapedCodePoint(next);
        value += escaped.value;
        next = escaped.next;
      } else {
        value += text[next] as string;
        next++;
      }
    }
    return value;
  }

  function numericToken(index: number): number {
    let next = index;
    if (at(next) === plus || at(next) === hyphen) next++;
    while (isDigit(at(next))) next++;
    if (at(next) === fullStop && isDigit(at(next + 1))) {
      next += 1;
      while (isDigit(at(next))) next++;
    }
    if ((at(next) | 0x20) === 0x65) {
      const sign = at(next + 1) === plus || at(next + 1) === hyphen ? 1 : 0;
      if (isDigit(at(next + 1 + sign))) {
        next += 1 + sign;
        while (isDigit(at(next))) next++;
      }
    }
    if (startsIdent(next)) return identEnd(next);
    return at(next) === percent ? next + 1 : next;
  }

  /** A string whose opening quote stands at `index`; a bad string (cut by a line break) gives no link. */
  function stringToken(index: number, isLink: boolean): number {
    const quote = at(index);
    let value = '';
    let runStart = index + 1;
    let next = runStart;
    for (;;) {
      const c = at(next);
      if (c === quote || next >= text.length) {
        if (isLink) link(value + text.slice(runStart, next), index + 1, next, quote);
        return next >= text.length ? next : next + 1;
      }
      if (isNewline(c)) return next;
      if (c === backslash) {
        value += text.slice(runStart, next);
        if (next + 1 >= text.length) {
          next++;
        } else if (isNewline(at(next + 1))) {
          // A line continuation stands for nothing.
          next += at(next + 1) === carriageReturn && at(next + 2) === lineFeed ? 3 : 2;
        } else {
          const escaped = escapedCodePoint(next);
          value += escaped.value;
          next = escaped.next;
        }
        runStart = next;
      } else {
        next++;
      }
    }
  }

  /** The rest of a `url(` token from `index`, just past its white space. */
  function urlToken(index: number): number {
    let value = '';
    let runStart = index;
    let next = index;
    for (;;) {
      const c = at(next);
      if (c === rightParenthesis || next >= text.length) {
        link(value + text.slice(runStart, next), index, next, null);
        return next + 1;
      }
      if (isWhitespace(c)) {
        let after = next;
        while (isWhitespace(at(after))) after++;
        if (at(after) === rightParenthesis || after >= text.length) {
          link(value + text.slice(runStart, next), index, next, null);
          return after + 1;
        }
        return badUrlRemnants(after);
      }
      if (c === quotationMark || c === apostrophe || c === leftParenthesis || isNonPrintable(c)) return badUrlRemnants(next);
      if (c === backslash) {
        if (!startsEscape(next)) return badUrlRemnants(next);
        value += text.slice(runStart, next);
        const escaped = escapedCodePoint(next);
        value += escaped.value;
        next = runStart = escaped.next;
      } else {
        next++;
      }
    }
  }

  function badUrlRemnants(index: number): number {
    let next = index;
    while (next < text.length && at(next) !== rightParenthesis) next = startsEscape(next) ? escapedCodePoint(next).next : next + 1;
    return next + 1;
  }

  /** An identifier, function or `url(` token starting at `index`. */
  function identLike(index: number): number {
    const end = identEnd(index);
    if (at(end) !== leftParenthesis) return end;
    if (!/^url$/i.test(identName(index, end))) return end + 1;
    let next = end + 1;
    while (isWhitespace(at(next))) next++;
    const c = at(next);
    // `url(` followed by a string is a function whose argument is that string.
    if (c === quotationMark || c === apostrophe) return stringToken(next, true);
    return urlToken(next);
  }

  function link(value: string, start: number, end: number, quote: number | null): void {
    links.push({ value: value.replaceAll('\0', replacementCharacter), start, end, quote });
  }

  let index = 0;
  // After `@import`, until the next token other than white space and comments.
  let importing = false;
  while (index < text.length) {
    const c = at(index);
    if (c === solidus && at(index + 1) === asterisk) {
      const end = text.indexOf('*/', index + 2);
      index = end < 0 ? text.length : end + 2;
      continue;
    }
    if (isWhitespace(c)) {
      index++;
      continue;
    }
    const wasImporting = importing;
    importing = false;
    if (singleTokens[c] === 1) {
      index++;
      continue;
    }
    if (c === quotationMark || c === apostrophe) index = stringToken(index, wasImporting);
    else if (c === numberSign) index = isIdentCodePoint(at(index + 1)) || startsEscape(index + 1) ? identEnd(index + 1) : index + 1;
    else if ((c === plus || c === fullStop || c === hyphen) && startsNumber(index)) index = numericToken(index);
    else if (c === hyphen && at(index + 1) === hyphen && at(index + 2) === greaterThan) index += 3;
    else if (c === lessThan && at(index + 1) === exclamation && text.startsWith('--', index + 2)) index += 4;
    else if (c === commercialAt && startsIdent(index + 1)) {
      const start = index + 1;
      index = identEnd(start);
      importing = /^import$/i.test(identName(start, index));
    } else if (isDigit(c)) index = numericToken(index);
    else if (startsIdent(index)) index = identLike(index);
    else index++;
  }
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
