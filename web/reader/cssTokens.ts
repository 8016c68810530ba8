// CSS text cut into tokens as CSS Syntax cuts it, escapes decoded, so that `u\72l(` is the url
// token that an engine sees in it and neither a comment nor a string is ever taken for one. Each
// token keeps where it stands in the text, so that a piece can be written back as it was or be
// replaced alone. The scan is one pass, linear in the text, and hands each token over as it is
// cut, so that a long sheet needs no list of its tokens.

export type CssTokenKind =
  | 'ident'
  | 'function'
  | 'at-keyword'
  | 'hash'
  | 'string'
  | 'bad-string'
  | 'url'
  | 'bad-url'
  | 'number'
  | 'whitespace'
  | 'delim'
  | 'cdo'
  | 'cdc'
  | '('
  | ')'
  | '['
  | ']'
  | '{'
  | '}'
  | ':'
  | ';'
  | ',';

export interface CssToken {
  readonly kind: CssTokenKind;
  /**
   * The decoded name of an ident, function, at-keyword or hash; the value of a string (as far as
   * it goes, for a bad one) or of a url; the character of a delimiter or bracket; else empty.
   */
  readonly value: string;
  readonly start: number;
  readonly end: number;
  /**
   * Where the value stands as written: a string's text between its quotes, a url's text inside
   * its brackets without the white space around it; the whole token for the others.
   */
  readonly valueStart: number;
  readonly valueEnd: number;
}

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
export const isNewline = (c: number): boolean => c === lineFeed || c === carriageReturn || c === 0x0c;
export const isWhitespace = (c: number): boolean => isNewline(c) || c === 0x09 || c === 0x20;
export const isNonPrintable = (c: number): boolean => (c >= 0x01 && c <= 0x08) || c === 0x0b || (c >= 0x0e && c <= 0x1f) || c === 0x7f;
const isDigit = (c: number): boolean => c >= 0x30 && c <= 0x39;
const isHexDigit = (c: number): boolean => isDigit(c) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
const isLetter = (c: number): boolean => (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);
// A UTF-16 surrogate stands for a code point past ASCII, which is an identifier code point; so does
// NUL, which CSS Syntax reads as U+FFFD before it cuts tokens (as it reads a lone surrogate).
const isIdentStart = (c: number): boolean => isLetter(c) || c === 0x5f || c >= 0x80 || c === 0;
const isIdentCodePoint = (c: number): boolean => isIdentStart(c) || isDigit(c) || c === hyphen;
// NUL and lone surrogates, which CSS Syntax reads as U+FFFD.
const unreadable = /\0|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
// The kinds whose values are taken from the text, where those may stand.
const decodedKinds: ReadonlySet<CssTokenKind> = new Set<CssTokenKind>(['ident', 'function', 'at-keyword', 'hash', 'string', 'bad-string', 'url']);
// Characters that are always a token of their own.
const punctuation: ReadonlySet<number> = new Set(Array.from('()[]{}:;,', (character) => character.charCodeAt(0)));

interface Scanned {
  readonly value: string;
  /** Where the scan goes on. */
  readonly next: number;
}

/** Hands each token of `text` to `visit`, in the order of the text; comments are left out. */
export function visitCssTokens(text: string, visit: (token: CssToken) => void): void {
  const at = (index: number): number => text.charCodeAt(index);
  const startsEscape = (index: number): boolean => at(index) === backslash && !isNewline(at(index + 1));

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

  function identSequence(index: number): Scanned {
    let value = '';
    let runStart = index;
    let next = index;
    for (;;) {
      if (isIdentCodePoint(at(next))) {
        next++;
      } else if (startsEscape(next)) {
        value += text.slice(runStart, next);
        const escaped = escapedCodePoint(next);
        value += escaped.value;
        next = runStart = escaped.next;
      } else {
        return { value: value + text.slice(runStart, next), next };
      }
    }
  }

  function numericEnd(index: number): number {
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
    // A unit or a percent sign belongs to the number.
    if (startsIdent(next)) return identSequence(next).next;
    return at(next) === percent ? next + 1 : next;
  }

  function emit(kind: CssTokenKind, value: string, start: number, end: number, valueStart = start, valueEnd = end): number {
    visit({ kind, value: value.length > 0 && decodedKinds.has(kind) ? value.replace(unreadable, replacementCharacter) : value, start, end, valueStart, valueEnd });
    return end;
  }

  /** A string whose opening quote stands at `start`; a line break cuts it into a bad string. */
  function stringToken(start: number): number {
    const quote = at(start);
    let value = '';
    let runStart = start + 1;
    let next = runStart;
    for (;;) {
      const c = at(next);
      if (next >= text.length) return emit('string', value + text.slice(runStart, next), start, next, start + 1, next);
      if (c === quote) return emit('string', value + text.slice(runStart, next), start, next + 1, start + 1, next);
      if (isNewline(c)) return emit('bad-string', value + text.slice(runStart, next), start, next, start + 1, next);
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

  function badUrlEnd(index: number): number {
    let next = index;
    while (next < text.length && at(next) !== rightParenthesis) next = startsEscape(next) ? escapedCodePoint(next).next : next + 1;
    return Math.min(next + 1, text.length);
  }

  /** A url token from `start`, whose value begins at `valueStart`, just past its white space. */
  function urlToken(start: number, valueStart: number): number {
    let value = '';
    let runStart = valueStart;
    let next = valueStart;
    const bad = (from: number): number => emit('bad-url', '', start, badUrlEnd(from), valueStart, from);
    for (;;) {
      const c = at(next);
      if (next >= text.length) return emit('url', value + text.slice(runStart, next), start, next, valueStart, next);
      if (c === rightParenthesis) return emit('url', value + text.slice(runStart, next), start, next + 1, valueStart, next);
      if (isWhitespace(c)) {
        let after = next;
        while (isWhitespace(at(after))) after++;
        if (after >= text.length || at(after) === rightParenthesis) {
          return emit('url', value + text.slice(runStart, next), start, Math.min(after + 1, text.length), valueStart, next);
        }
        return bad(after);
      }
      if (c === quotationMark || c === apostrophe || c === leftParenthesis || isNonPrintable(c)) return bad(next);
      if (c === backslash) {
        if (!startsEscape(next)) return bad(next);
        value += text.slice(runStart, next);
        const escaped = escapedCodePoint(next);
        value += escaped.value;
        next = runStart = escaped.next;
      } else {
        next++;
      }
    }
  }

  /** An ident, function or url token starting at `start`. */
  function identLike(start: number): number {
    const name = identSequence(start);
    if (at(name.next) !== leftParenthesis) return emit('ident', name.value, start, name.next);
    if (!/^url$/i.test(name.value)) return emit('function', name.value, start, name.next + 1);
    let valueStart = name.next + 1;
    while (isWhitespace(at(valueStart))) valueStart++;
    // `url(` before a string is a function whose argument is that string.
    const c = at(valueStart);
    if (c === quotationMark || c === apostrophe) return emit('function', name.value, start, name.next + 1);
    return urlToken(start, valueStart);
  }

  let index = 0;
  while (index < text.length) {
    const c = at(index);
    if (c === solidus && at(index + 1) === asterisk) {
      const end = text.indexOf('*/', index + 2);
      index = end < 0 ? text.length : end + 2;
    } else if (isWhitespace(c)) {
      let end = index + 1;
      while (isWhitespace(at(end))) end++;
      index = emit('whitespace', '', index, end);
    } else if (punctuation.has(c)) {
      index = emit(text[index] as CssTokenKind, text[index] as string, index, index + 1);
    } else if (c === quotationMark || c === apostrophe) {
      index = stringToken(index);
    } else if (c === numberSign && (isIdentCodePoint(at(index + 1)) || startsEscape(index + 1))) {
      const name = identSequence(index + 1);
      index = emit('hash', name.value, index, name.next);
    } else if ((c === plus || c === fullStop || c === hyphen || isDigit(c)) && startsNumber(index)) {
      index = emit('number', '', index, numericEnd(index));
    } else if (c === hyphen && at(index + 1) === hyphen && at(index + 2) === greaterThan) {
      index = emit('cdc', '', index, index + 3);
    } else if (c === lessThan && at(index + 1) === exclamation && text.startsWith('--', index + 2)) {
      index = emit('cdo', '', index, index + 4);
    } else if (c === commercialAt && startsIdent(index + 1)) {
      const name = identSequence(index + 1);
      index = emit('at-keyword', name.value, index, name.next);
    } else if (startsIdent(index)) {
      index = identLike(index);
    } else {
      // Every character past ASCII starts an ident, so a delimiter is one UTF-16 unit.
      index = emit('delim', text[index] as string, index, index + 1);
    }
  }
}

/** The tokens of `text`, comments left out. */
export function cssTokens(text: string): CssToken[] {
  const tokens: CssToken[] = [];
  visitCssTokens(text, (token) => tokens.push(token));
  return tokens;
}
