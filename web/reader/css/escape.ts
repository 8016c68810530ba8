// Names and strings written into style text by us, escaped as the CSS object model serialises
// them, so that whatever characters a resource's name holds, it reads back as that one name.

const hex = (codePoint: number): string => `\\${codePoint.toString(16)} `;
const isDigit = (c: number): boolean => c >= 0x30 && c <= 0x39;
const isControl = (c: number): boolean => (c >= 0x01 && c <= 0x1f) || c === 0x7f;

// Names that need no escape, as most names are: a letter, an underscore or two hyphens first, and
// only ASCII letters, digits, hyphens and underscores.
const plainIdentifier = /^(?:[A-Za-z_]|-[A-Za-z_-])[\w-]*$/;
// Strings that need no escape: no quote, backslash or control character.
const plainString = /^[^"\\\x00-\x1f\x7f]*$/;

/** `value` as a CSS identifier. */
export function identifier(value: string): string {
  if (plainIdentifier.test(value)) return value;
  if (value === '-') return '\\-';
  let out = '';
  let index = 0;
  for (const character of value) {
    const c = character.codePointAt(0) as number;
    if (c === 0) out += '\ufffd';
    else if (isControl(c) || (index === 0 && isDigit(c)) || (index === 1 && isDigit(c) && value.startsWith('-'))) out += hex(c);
    else if (c >= 0x80 || c === 0x2d || c === 0x5f || isDigit(c) || (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a)) out += character;
    else out += `\\${character}`;
    index++;
  }
  return out;
}

/** `value` as a CSS string in double quotes. */
export function quoted(value: string): string {
  if (plainString.test(value)) return `"${value}"`;
  let out = '"';
  for (const character of value) {
    const c = character.codePointAt(0) as number;
    if (c === 0) out += '\ufffd';
    else if (isControl(c)) out += hex(c);
    else if (character === '"' || character === '\\') out += `\\${character}`;
    else out += character;
  }
  return `${out}"`;
}
