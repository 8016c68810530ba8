import { type Bytes, i32, latin1, slice, u16, u8 } from './bytes';
import { fail } from './fontReadError';
import { cffExpertCharset, cffExpertSubsetCharset, cffStandardStrings } from './tables/standardNames';

// Glyph count and glyph names of a CFF-flavoured font, from its "CFF " table: the CharStrings
// INDEX gives the count, the charset (or, for a CID-keyed font, the glyph index) the names.

const charsetOperator = 15;
const charStringsOperator = 17;
const rosOperator = 1230; // 12 30

export interface CffGlyphs {
  glyphCount: number;
  names: (string | undefined)[];
}

interface Index {
  count: number;
  /** Where the INDEX's data starts; offsets are relative to the byte before it. */
  dataStart: number;
  offsets: (i: number) => number;
  end: number;
}

function readIndex(cff: Bytes, at: number): Index {
  const count = u16(cff, at);
  if (count === 0) return { count, dataStart: at + 2, offsets: () => 1, end: at + 2 };
  const offSize = u8(cff, at + 2);
  if (offSize < 1 || offSize > 4) fail(`an INDEX with offset size ${offSize}`);
  const offsetsAt = at + 3;
  const dataStart = offsetsAt + (count + 1) * offSize;
  const offsets = (i: number): number => {
    let value = 0;
    for (let k = 0; k < offSize; k++) value = value * 256 + u8(cff, offsetsAt + i * offSize + k);
    return value;
  };
  return { count, dataStart, offsets, end: dataStart - 1 + offsets(count) };
}

function indexEntry(index: Index, i: number): { at: number; length: number } {
  const start = index.offsets(i);
  const end = index.offsets(i + 1);
  if (start < 1 || end < start) fail('an INDEX whose offsets run backwards');
  return { at: index.dataStart - 1 + start, length: end - start };
}

/** The Top DICT's operators that the listing needs: each with its last operand. */
function readTopDict(dict: Bytes): Map<number, number> {
  const operators = new Map<number, number>();
  const operands: number[] = [];
  let at = 0;
  while (at < dict.data.length) {
    const b0 = u8(dict, at);
    if (b0 <= 21) {
      let operator = b0;
      at += 1;
      if (b0 === 12) {
        operator = 1200 + u8(dict, at);
        at += 1;
      }
      operators.set(operator, operands.length > 0 ? (operands[operands.length - 1] as number) : 0);
      operands.length = 0;
    } else if (b0 === 28) {
      operands.push((u16(dict, at + 1) << 16) >> 16);
      at += 3;
    } else if (b0 === 29) {
      operands.push(i32(dict, at + 1));
      at += 5;
    } else if (b0 === 30) {
      // A real number: nibbles up to the one that ends it. Its value is not needed here.
      at += 1;
      for (;;) {
        const b = u8(dict, at);
        at += 1;
        if ((b & 0x0f) === 0x0f || (b & 0xf0) === 0xf0) break;
      }
      operands.push(0);
    } else if (b0 >= 32 && b0 <= 246) {
      operands.push(b0 - 139);
      at += 1;
    } else if (b0 >= 247 && b0 <= 250) {
      operands.push((b0 - 247) * 256 + u8(dict, at + 1) + 108);
      at += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      operands.push(-(b0 - 251) * 256 - u8(dict, at + 1) - 108);
      at += 2;
    } else {
      fail(`a DICT byte ${b0} that starts nothing`);
    }
  }
  return operators;
}

export function cffGlyphs(cff: Bytes): CffGlyphs {
  const names = readIndex(cff, u8(cff, 2));
  const topDicts = readIndex(cff, names.end);
  if (topDicts.count !== 1) fail(`a CFF table holding ${topDicts.count} fonts`);
  const strings = readIndex(cff, topDicts.end);
  const top = indexEntry(topDicts, 0);
  const dict = readTopDict(slice(cff, top.at, top.length));

  const charStringsAt = dict.get(charStringsOperator);
  if (charStringsAt === undefined) fail('a CFF font without CharStrings');
  const glyphCount = readIndex(cff, charStringsAt).count;

  if (dict.has(rosOperator)) {
    return { glyphCount, names: Array.from({ length: glyphCount }, (_, glyph) => `gid${glyph}`) };
  }
  const stringName = (sid: number): string | undefined => {
    if (sid < cffStandardStrings.length) return cffStandardStrings[sid];
    if (sid - cffStandardStrings.length >= strings.count) return undefined;
    const entry = indexEntry(strings, sid - cffStandardStrings.length);
    return latin1(cff, entry.at, entry.length);
  };
  return { glyphCount, names: charsetNames(cff, dict.get(charsetOperator) ?? 0, glyphCount, stringName) };
}

function charsetNames(
  cff: Bytes,
  charset: number,
  glyphCount: number,
  stringName: (sid: number) => string | undefined,
): (string | undefined)[] {
  const names = new Array<string | undefined>(glyphCount).fill(undefined);
  if (glyphCount > 0) names[0] = '.notdef';
  if (charset === 0) {
    // ISOAdobe: glyph i is SID i, for the SIDs 1 to 228.
    for (let glyph = 1; glyph < Math.min(glyphCount, 229); glyph++) names[glyph] = cffStandardStrings[glyph];
    return names;
  }
  if (charset === 1 || charset === 2) {
    const predefined = charset === 1 ? cffExpertCharset : cffExpertSubsetCharset;
    for (let glyph = 1; glyph < Math.min(glyphCount, predefined.length); glyph++) names[glyph] = predefined[glyph];
    return names;
  }
  const format = u8(cff, charset);
  let at = charset + 1;
  if (format === 0) {
    for (let glyph = 1; glyph < glyphCount; glyph++, at += 2) names[glyph] = stringName(u16(cff, at));
    return names;
  }
  if (format !== 1 && format !== 2) fail(`a charset of format ${format}`);
  for (let glyph = 1; glyph < glyphCount; ) {
    const first = u16(cff, at);
    const left = format === 1 ? u8(cff, at + 2) : u16(cff, at + 2);
    at += format === 1 ? 3 : 4;
    for (let k = 0; k <= left && glyph < glyphCount; k++, glyph++) names[glyph] = stringName(first + k);
  }
  return names;
}
