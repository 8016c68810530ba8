// Where a rule or block that nothing reads ends, found on the characters of the text without
// cutting it into tokens: most of a large sheet is rules that no icon needs, and cutting them
// into tokens cost several times what the icons' own rules did.
//
// Only text whose tokens are plain is passed over here. Braces, quotes and comments mean what
// they seem to outside an escape and an unquoted url; so every backslash and every `url(` gives
// the text back to the tokenizer, as does a string that a line break or the text's end cuts off,
// and anything else these scans were not written for. A scan that gives up has consumed nothing:
// the text is then read token by token as before, and what is passed over is never handed on, so
// the statements come out as the tokens alone would give them.
//
// Each scan answers where what it looked for ends, or, as a negative number `~at`, the place `at`
// where it gave up: nothing before that place needs to be scanned again.

const tab = 0x09;
const lineFeed = 0x0a;
const formFeed = 0x0c;
const carriageReturn = 0x0d;
const space = 0x20;
const quotationMark = 0x22;
const apostrophe = 0x27;
const openParen = 0x28;
const closeParen = 0x29;
const asterisk = 0x2a;
const hyphen = 0x2d;
const solidus = 0x2f;
const semicolon = 0x3b;
const lessThan = 0x3c;
const greaterThan = 0x3e;
const commercialAt = 0x40;
const openSquare = 0x5b;
const backslash = 0x5c;
const closeSquare = 0x5d;
const openCurly = 0x7b;
const closeCurly = 0x7d;

// The characters that a block's scan stops at: braces, quotes, a solidus that may open a comment,
// a backslash, and a parenthesis that may end `url`.
const blockMarks = /[{}"'/\\(]/g;

// The characters that a prelude's scan stops at: all but letters, digits, white space and the
// delimiters that mean the same in any place.
const preludeMarks = /[^A-Za-z0-9_ \t\n\r\f.#:+~*,!%&=|^$?-]/g;

const isWhitespace = (c: number): boolean => c === space || c === tab || c === lineFeed || c === carriageReturn || c === formFeed;
const isNewline = (c: number): boolean => c === lineFeed || c === carriageReturn || c === formFeed;

/** Whether `url(` ends at the parenthesis at `at`, its letters in either case: an unquoted url would swallow braces. */
function opensUrl(text: string, at: number): boolean {
  return at >= 3 && (text.charCodeAt(at - 3) | 0x20) === 0x75 && (text.charCodeAt(at - 2) | 0x20) === 0x72 && (text.charCodeAt(at - 1) | 0x20) === 0x6c;
}

/** Where the comment opening at `at` ends, past its `*\/`; gives up at the text's end when it is never closed. */
function commentEnd(text: string, at: number): number {
  const close = text.indexOf('*/', at + 2);
  return close < 0 ? ~text.length : close + 2;
}

/** Where white space and comments from `at` on end: where the next statement's text begins. */
export function statementStart(text: string, at: number): number {
  let index = at;
  while (index < text.length) {
    const c = text.charCodeAt(index);
    if (isWhitespace(c)) index++;
    else if (c === solidus && text.charCodeAt(index + 1) === asterisk) {
      index = commentEnd(text, index);
      if (index < 0) return index;
    } else break;
  }
  return index;
}

/**
 * Where the plain prelude of a style rule that begins at `at` ends, at its block's `{`; it gives up
 * where the prelude is not plain. A plain prelude is printable ASCII and white space, with parentheses that match
 * and no escape, string, comment, url, attribute selector, at-keyword, statement end, closing
 * brace or markup comment delimiter: text whose tokens its characters alone tell.
 */
export function plainPreludeEnd(text: string, at: number): number {
  let parens = 0;
  for (let index = at; index < text.length; index++) {
    // Straight to the next character that is more than a name's, a space or a plain delimiter.
    preludeMarks.lastIndex = index;
    if (!preludeMarks.test(text)) break;
    index = preludeMarks.lastIndex - 1;
    const c = text.charCodeAt(index);
    if (c === openCurly) return parens === 0 && index > at ? index : ~index;
    if (c === openParen) {
      if (opensUrl(text, index)) return ~index;
      parens++;
    } else if (c === closeParen) {
      if (--parens < 0) return ~index;
    } else if (c === greaterThan) {
      if (text.charCodeAt(index - 1) === hyphen && text.charCodeAt(index - 2) === hyphen) return ~index;
    } else if (
      c > 0x7e ||
      (c < space && !isWhitespace(c)) ||
      c === backslash ||
      c === quotationMark ||
      c === apostrophe ||
      c === solidus ||
      c === semicolon ||
      c === closeCurly ||
      c === openSquare ||
      c === closeSquare ||
      c === commercialAt ||
      c === lessThan
    ) {
      return ~index;
    }
  }
  return ~text.length;
}

/** Where the string whose quote stands at `at` ends, past its closing quote; it gives up at an escape, a line break or the text's end. */
function stringEnd(text: string, at: number): number {
  const quote = text.charCodeAt(at);
  for (let index = at + 1; index < text.length; index++) {
    const c = text.charCodeAt(index);
    if (c === quote) return index + 1;
    if (c === backslash || isNewline(c)) return ~index;
  }
  return ~text.length;
}

/**
 * Where the text at `at`, which stands `depth` blocks deep, has closed them all: past the last
 * closing brace. It gives up where a scan of characters cannot tell: at an escape, a url, a string
 * cut off, or the text's end.
 */
export function blocksEnd(text: string, at: number, depth: number): number {
  let open = depth;
  let index = at;
  while (index < text.length) {
    // Straight to the next character that counts here.
    blockMarks.lastIndex = index;
    if (!blockMarks.test(text)) break;
    index = blockMarks.lastIndex - 1;
    const c = text.charCodeAt(index);
    if (c === closeCurly) {
      index++;
      if (--open === 0) return index;
    } else if (c === openCurly) {
      open++;
      index++;
    } else if (c === quotationMark || c === apostrophe) {
      index = stringEnd(text, index);
      if (index < 0) return index;
    } else if (c === solidus && text.charCodeAt(index + 1) === asterisk) {
      index = commentEnd(text, index);
      if (index < 0) return index;
    } else if (c === backslash || (c === openParen && opensUrl(text, index))) {
      return ~index;
    } else {
      index++;
    }
  }
  return ~text.length;
}
