import { inflateSync } from 'fflate';
import { type Bytes, bytesOf, slice, tagAt, u16, u32 } from './bytes';
import { fail } from './fontReadError';

// The font file's container: an sfnt (TrueType or CFF-flavoured OpenType) or a WOFF 1.0 wrapper
// of one. Tables are found by tag; when a tag stands twice in the directory the later entry wins.

const sfntTrueType = 0x00010000;
const sfntTrue = 0x74727565; // "true"
const sfntTyp1 = 0x74797031; // "typ1"
const sfntOtto = 0x4f54544f; // "OTTO"
const woffSignature = 0x774f4646; // "wOFF"
const maximumDeflateRatio = 1032;
// No body larger than this reaches the page (the shell's limit), and no real font is larger.
const maximumFontLength = 64 * 1024 * 1024;

// Only these tables are read for a listing; the rest (outlines among them) need only be present.
const readTags: ReadonlySet<string> = new Set(['cmap', 'name', 'post', 'maxp', 'CFF ', 'ltag']);

export interface FontTables {
  /** Every tag in the directory. */
  readonly tags: ReadonlySet<string>;
  /** The bytes of the tables the listing reads, found by tag. */
  readonly get: (tag: string) => Bytes | undefined;
}

export function readFontTables(data: Uint8Array): FontTables {
  const file = bytesOf(data);
  const signature = u32(file, 0);
  if (signature === woffSignature) return readWoffTables(file);
  if (signature === sfntTrueType || signature === sfntTrue || signature === sfntTyp1 || signature === sfntOtto) {
    return readSfntTables(file);
  }
  return fail('not a TrueType, OpenType or WOFF 1.0 font');
}

function readSfntTables(file: Bytes): FontTables {
  const count = u16(file, 4);
  const entries = new Map<string, { offset: number; length: number }>();
  for (let i = 0; i < count; i++) {
    const record = 12 + 16 * i;
    entries.set(tagAt(file, record), { offset: u32(file, record + 8), length: u32(file, record + 12) });
  }
  return {
    tags: new Set(entries.keys()),
    get(tag) {
      const entry = readTags.has(tag) ? entries.get(tag) : undefined;
      return entry === undefined ? undefined : tableInPlace(file, entry.offset, entry.length);
    },
  };
}

interface WoffEntry {
  readonly tag: string;
  readonly offset: number;
  readonly compressed: number;
  readonly length: number;
}

function readWoffTables(file: Bytes): FontTables {
  const flavour = u32(file, 4);
  if (flavour !== sfntTrueType && flavour !== sfntOtto) fail('a WOFF flavour other than TrueType or CFF');
  const count = u16(file, 12);
  const directory: WoffEntry[] = [];
  for (let i = 0; i < count; i++) {
    const entry = 44 + 20 * i;
    directory.push({
      tag: tagAt(file, entry),
      offset: u32(file, entry + 4),
      compressed: u32(file, entry + 8),
      length: u32(file, entry + 12),
    });
  }
  checkWoffDirectory(directory);
  const entries = new Map(directory.map((entry) => [entry.tag, entry]));
  const inflated = new Map<string, Bytes>();
  for (const [tag, entry] of entries) {
    if (!readTags.has(tag)) continue;
    inflated.set(tag, woffTable(file, entry.offset, entry.compressed, entry.length));
  }
  return { tags: new Set(entries.keys()), get: (tag) => inflated.get(tag) };
}

/**
 * Refuses, before anything is inflated, a directory whose tables cannot be a real font's: one
 * whose tables together claim more than any font can be, or whose tables share stored bytes. A
 * single short stream of zeros named by several tables would otherwise inflate once for each of
 * them, every time to the most its length allows.
 */
function checkWoffDirectory(directory: readonly WoffEntry[]): void {
  let total = 0;
  for (const entry of directory) total += entry.length;
  if (total > maximumFontLength) fail('the WOFF tables together declare more than any font can hold');
  const stored = directory.filter((entry) => entry.compressed > 0).sort((a, b) => a.offset - b.offset);
  let storedEnd = 0;
  for (const entry of stored) {
    if (entry.offset < storedEnd) fail('two WOFF tables share stored bytes');
    storedEnd = entry.offset + entry.compressed;
  }
}

// A table that runs past the end of the file is read as far as the file goes: only a field that
// lies past the end fails.
function tableInPlace(file: Bytes, offset: number, length: number): Bytes {
  const start = Math.min(offset, file.data.length);
  return slice(file, start, Math.min(offset + length, file.data.length) - start);
}

function woffTable(file: Bytes, offset: number, compressed: number, length: number): Bytes {
  if (compressed >= length) return tableInPlace(file, offset, length);
  const stored = tableInPlace(file, offset, compressed);
  if (stored.data.length < 2) fail('a compressed WOFF table too short for its zlib header');
  // DEFLATE cannot expand data more than about 1032 times, so a larger declared length can never
  // be met; refusing it early also keeps a forged length from claiming gigabytes of memory.
  if (length > (stored.data.length - 2) * maximumDeflateRatio + 1024) {
    fail('a compressed WOFF table declares more than its data can hold');
  }
  // The zlib header is skipped unread and the Adler-32 at the end is not checked. One byte of
  // room past the declared length tells a table that inflates too long from one that fits.
  let table: Uint8Array;
  try {
    table = inflateSync(stored.data.subarray(2), { out: new Uint8Array(length + 1) });
  } catch {
    return fail('a compressed WOFF table is not valid DEFLATE data');
  }
  if (table.length !== length) fail('a compressed WOFF table inflates to another length than it declares');
  return bytesOf(table);
}
