// CSS text cut into tokens as the CSS Syntax standard cuts it, with escapes decoded, so that
// `u\72l(` is the url token that an engine sees in it. Each token keeps where it stands in the
// text, so kept pieces can be written back exactly as they were.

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
  /** The decoded name of an ident, function, at-keyword or hash; the value of a string or url. */
  readonly value: string;
  readonly start: number;
  readonly end: number;
}

const isHexDigit = (c: string): boolean => /^[0-9a-fA-F]$/.test(c);
const isWhitespace = (c: string): boolean => c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f';
const isNameStart = (c: string): boolean => /^[a-zA-Z_]$/.test(c) || c.charCodeAt(0) >= 0x80;
const isName = (c: string): boolean => isNameStart(c) || /^[0-9-]$/.test(c);
const isDigit = (c: string): boolean => c >= '0' && c <= '9';
const isNonPrintable = (c: string): boolean => {
  const code = c.charCodeAt(0);
  return code <= 0x08 || code === 0x0b || (code >= 0x0e && code <= 0x1f) || code === 0x7f;
};

/** The tokens of `text`, comments left out. Linear in the length of the text. */
export function cssTokens(text: string): CssToken[] {
  const tokens: CssToken[] = [];
  let at = 0;
  const char = (offset = 0): string => text.charAt(at + offset);
  const validEscape = (offset = 0): boolean => char(offset) === '\\' && char(offset + 1) !== '\n' && char(offset + 1) !== '\r' && char(offset + 1) !== '\f';
  const startsIdentifier = (offset = 0): boolean => {
    const first = char(offset);
    if (first === '-') return isNameStart(char(offset + 1)) || char(offset + 1) === '-' || validEscape(offset + 1);
    return isNameStart(first) || validEscape(offset);
  };
  const startsNumber = (): boolean => {
    const first = char();
    if (first === '+' || first === '-') return isDigit(char(1)) || (char(1) === '.' && isDigit(char(2)));
    if (first === '.') return isDigit(char(1));
    return isDigit(first);
  };

  // After the backslash of a valid escape.
  const consumeEscape = (): string => {
    if (at >= text.length) return '\uFFFD';
    if (!isHexDigit(char())) {
      const escaped = String.fromCodePoint(text.codePointAt(at) as number);
      at += escaped.length;
      return escaped;
    }
    let hex = '';
    while (hex.length < 6 && isHexDigit(char())) hex += text[at++];
    if (char() === '\r' && char(1) === '\n') at += 2;
    else if (isWhitespace(char())) at += 1;
    const code = Number.parseInt(hex, 16);
    return code === 0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff ? '\uFFFD' : String.fromCodePoint(code);
  };
  const consumeName = (): string => {
    let name = '';
    for (;;) {
      if (at < text.length && isName(char())) name += text[at++];
      else if (validEscape()) {
        at += 1;
        name += consumeEscape();
      } else return name;
    }
  };
  const consumeString = (quote: string): { kind: 'string' | 'bad-string'; value: string } => {
    let value = '';
    for (;;) {
      if (at >= text.length) return { kind: 'string', value };
      const c = text[at++] as string;
      if (c === quote) return { kind: 'string', value };
      if (c === '\n' || c === '\r' || c === '\f') {
        at -= 1;
        return { kind: 'bad-string', value };
      }
      if (c !== '\\') value += c;
      else if (at >= text.length) continue;
      else if (char() === '\n' || char() === '\r' || char() === '\f') at += char() === '\r' && char(1) === '\n' ? 2 : 1;
      else value += consumeEscape();
    }
  };
  const consumeBadUrlRemnants = (): void => {
    while (at < text.length && char() !== ')') {
      if (validEscape()) {
        at += 1;
        consumeEscape();
      } else at += 1;
    }
    if (at < text.length) at += 1;
  };
  // After `url(` and any white space, at a character that is not a quote.
  const consumeUrl = (): { kind: 'url' | 'bad-url'; value: string } => {
    let value = '';
    for (;;) {
      if (at >= text.length) return { kind: 'url', value };
      const c = text[at] as string;
      if (c === ')') {
        at += 1;
        return { kind: 'url', value };
      }
      if (isWhitespace(c)) {
        while (isWhitespace(char())) at += 1;
        if (char() === ')' || at >= text.length) continue;
        consumeBadUrlRemnants();
        return { kind: 'bad-url', value };
      }
      if (c === '"' || c === "'" || c === '(' || isNonPrintable(c)) {
        consumeBadUrlRemnants();
        return { kind: 'bad-url', value };
      }
      if (c === '\\') {
        if (!validEscape()) {
          consumeBadUrlRemnants();
          return { kind: 'bad-url', value };
        }
        at += 1;
        value += consumeEscape();
      } else {
        value += c;
        at += 1;
      }
    }
  };
  const consumeIdentLike = (): { kind: CssTokenKind; value: string } => {
    const name = consumeName();
    if (char() !== '(') return { kind: 'ident', value: name };
    at += 1;
    if (name.toLowerCase() !== 'url') return { kind: 'function', value: name };
    let ahead = 0;
    while (isWhitespace(char(ahead))) ahead += 1;
    if (char(ahead) === '"' || char(ahead) === "'") return { kind: 'function', value: name };
    at += ahead;
    return consumeUrl();
  };
  const consumeNumeric = (): { kind: CssTokenKind; value: string } => {
    if (char() === '+' || char() === '-') at += 1;
    while (isDigit(char())) at += 1;
    if (char() === '.' && isDigit(char(1))) {
      at += 1;
      while (isDigit(char())) at += 1;
    }
    if ((char() === 'e' || char() === 'E') && (isDigit(char(1)) || ((char(1) === '+' || char(1) === '-') && isDigit(char(2))))) {
      at += 2;
      while (isDigit(char())) at += 1;
    }
    // A unit or a percent sign belongs to the number; its kind does not matter to the readers here.
    if (startsIdentifier()) consumeName();
    else if (char() === '%') at += 1;
    return { kind: 'number', value: '' };
  };

  while (at < text.length) {
    const start = at;
    const c = text[at] as string;
    let token: { kind: CssTokenKind; value: string };
    if (c === '/' && char(1) === '*') {
      const close = text.indexOf('*/', at + 2);
      at = close === -1 ? text.length : close + 2;
      continue;
    }
    if (isWhitespace(c)) {
      while (isWhitespace(char())) at += 1;
      token = { kind: 'whitespace', value: '' };
    } else if (c === '"' || c === "'") {
      at += 1;
      token = consumeString(c);
    } else if (c === '#' && (isName(char(1)) || validEscape(1))) {
      at += 1;
      token = { kind: 'hash', value: consumeName() };
    } else if (c === '@' && startsIdentifier(1)) {
      at += 1;
      token = { kind: 'at-keyword', value: consumeName() };
    } else if (startsNumber()) {
      token = consumeNumeric();
    } else if (startsIdentifier()) {
      token = consumeIdentLike();
    } else if ('()[]{}:;,'.includes(c)) {
      at += 1;
      token = { kind: c as CssTokenKind, value: c };
    } else {
      // A lone surrogate pair stays one delimiter.
      const delim = String.fromCodePoint(text.codePointAt(at) as number);
      at += delim.length;
      token = { kind: 'delim', value: delim };
    }
    tokens.push({ ...token, start, end: at });
  }
  return tokens;
}

const closing: Partial<Record<CssTokenKind, CssTokenKind>> = { '(': ')', function: ')', '[': ']', '{': '}' };

/**
 * The text cut at each `separator` token that stands outside every bracket, block and function,
 * each piece as written; a closing bracket without its opening one is kept in its piece.
 */
export function splitAtTopLevel(text: string, separator: ',' | ';'): string[] {
  const pieces: string[] = [];
  const open: CssTokenKind[] = [];
  let pieceStart = 0;
  for (const token of cssTokens(text)) {
    const expected = closing[token.kind];
    if (expected !== undefined) open.push(expected);
    else if (token.kind === open[open.length - 1]) open.pop();
    else if (token.kind === separator && open.length === 0) {
      pieces.push(text.slice(pieceStart, token.start));
      pieceStart = token.end;
    }
  }
  pieces.push(text.slice(pieceStart));
  return pieces;
}
