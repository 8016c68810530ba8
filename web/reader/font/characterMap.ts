import { type Bytes, u16, u32 } from './bytes';
import { fail } from './fontReadError';

// The character map: one sub-table, chosen from the last encoding record towards the first,
// read in full. Each glyph's code point is the smallest code that maps to it.

const acceptedEncodings: ReadonlySet<number> = new Set(
  [
    [3, 0],
    [3, 1],
    [3, 10],
    [0, 0],
    [0, 1],
    [0, 2],
    [0, 3],
    [0, 4],
  ].map(([platform, encoding]) => ((platform as number) << 16) | (encoding as number)),
);

// Codes above this name no character; a group reaching past it is cut there, which also bounds
// the work that a sub-table of huge ranges can cause.
const lastCodePoint = 0x10ffff;

/** A run of codes start..end (inclusive); `glyphAt` gives the glyph of each code in it. */
interface CodeRange {
  start: number;
  end: number;
  glyphAt: (code: number) => number;
}

/** For each glyph index below `glyphCount`, its smallest mapped code, or -1 when none maps to it. */
export function smallestCodes(cmap: Bytes, glyphCount: number): Int32Array {
  if (u16(cmap, 0) !== 0) fail('a character map of a version other than 0');
  const subTable = chooseSubTable(cmap);
  const format = u16(cmap, subTable);
  let ranges: CodeRange[];
  if (format === 4) ranges = format4Ranges(cmap, subTable);
  else if (format === 12) ranges = format12Ranges(cmap, subTable);
  else return fail(`a character map of format ${format}`);
  return isAscendingAndDisjoint(ranges)
    ? smallestCodesInOrder(ranges, glyphCount)
    : smallestCodesResolvingOverlaps(ranges, glyphCount);
}

function chooseSubTable(cmap: Bytes): number {
  const count = u16(cmap, 2);
  for (let i = count - 1; i >= 0; i--) {
    const record = 4 + 8 * i;
    if (acceptedEncodings.has((u16(cmap, record) << 16) | u16(cmap, record + 2))) return u32(cmap, record + 4);
  }
  return fail('no Unicode character map');
}

function format4Ranges(cmap: Bytes, at: number): CodeRange[] {
  const segments = u16(cmap, at + 6) >>> 1;
  const endCodes = at + 14;
  const startCodes = endCodes + 2 * segments + 2;
  const deltas = startCodes + 2 * segments;
  const rangeOffsets = deltas + 2 * segments;
  const ranges: CodeRange[] = [];
  // The last segment closes the table at 0xFFFF and is not read.
  for (let i = 0; i < segments - 1; i++) {
    const start = u16(cmap, startCodes + 2 * i);
    const end = u16(cmap, endCodes + 2 * i);
    const delta = u16(cmap, deltas + 2 * i);
    const rangeOffsetAt = rangeOffsets + 2 * i;
    const rangeOffset = u16(cmap, rangeOffsetAt);
    if (end < start) continue;
    ranges.push({
      start,
      end,
      glyphAt:
        rangeOffset === 0
          ? (code) => (code + delta) & 0xffff
          : (code) => {
              const glyph = u16(cmap, rangeOffsetAt + rangeOffset + 2 * (code - start));
              return glyph === 0 ? 0 : (glyph + delta) & 0xffff;
            },
    });
  }
  return ranges;
}

function format12Ranges(cmap: Bytes, at: number): CodeRange[] {
  const groups = u32(cmap, at + 12);
  const ranges: CodeRange[] = [];
  for (let i = 0; i < groups; i++) {
    const group = at + 16 + 12 * i;
    const start = u32(cmap, group);
    const end = Math.min(u32(cmap, group + 4), lastCodePoint);
    const firstGlyph = u32(cmap, group + 8);
    if (start > end) continue;
    ranges.push({ start, end, glyphAt: (code) => firstGlyph + (code - start) });
  }
  return ranges;
}

function isAscendingAndDisjoint(ranges: readonly CodeRange[]): boolean {
  for (let i = 1; i < ranges.length; i++) {
    if ((ranges[i] as CodeRange).start <= (ranges[i - 1] as CodeRange).end) return false;
  }
  return true;
}

function checkedGlyph(glyph: number, code: number, glyphCount: number): number {
  if (glyph >= glyphCount) fail(`code ${code} maps to glyph ${glyph} of ${glyphCount}`);
  return glyph;
}

// The usual case: every code is mapped once, in ascending order, so the first code that reaches
// a glyph is its smallest.
function smallestCodesInOrder(ranges: readonly CodeRange[], glyphCount: number): Int32Array {
  const codes = new Int32Array(glyphCount).fill(-1);
  for (const { start, end, glyphAt } of ranges) {
    for (let code = start; code <= end; code++) {
      const glyph = checkedGlyph(glyphAt(code), code, glyphCount);
      if (codes[glyph] === -1) codes[glyph] = code;
    }
  }
  return codes;
}

// Overlapping or unordered ranges: a later range's mapping of a code replaces an earlier one's.
// Ranges are taken from the last to the first and each code is mapped by the first range that
// reaches it; `nextFree` skips the codes already mapped, so every code costs one step however
// much the ranges overlap.
function smallestCodesResolvingOverlaps(ranges: readonly CodeRange[], glyphCount: number): Int32Array {
  let size = 0;
  for (const range of ranges) size = Math.max(size, range.end + 1);
  const glyphOfCode = new Int32Array(size).fill(-1);
  const nextFree = new Int32Array(size + 1);
  for (let i = 0; i <= size; i++) nextFree[i] = i;
  const findFree = (code: number): number => {
    let root = code;
    while (nextFree[root] !== root) root = nextFree[root] as number;
    for (let at = code; nextFree[at] !== root; ) {
      const next = nextFree[at] as number;
      nextFree[at] = root;
      at = next;
    }
    return root;
  };
  for (let r = ranges.length - 1; r >= 0; r--) {
    const { start, end, glyphAt } = ranges[r] as CodeRange;
    for (let code = findFree(start); code <= end; code = findFree(code + 1)) {
      glyphOfCode[code] = glyphAt(code);
      nextFree[code] = code + 1;
    }
  }
  const codes = new Int32Array(glyphCount).fill(-1);
  for (let code = 0; code < size; code++) {
    const glyph = glyphOfCode[code] as number;
    if (glyph === -1) continue;
    checkedGlyph(glyph, code, glyphCount);
    if (codes[glyph] === -1) codes[glyph] = code;
  }
  return codes;
}
