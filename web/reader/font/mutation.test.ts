import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { FontReadError, parseFontFile } from '../font/index';

// Damaged copies of real fonts: whatever the damage, the reader either lists or refuses with a
// FontReadError. A TypeError or RangeError escaping it is a bug; a hang shows as the test timeout.

const npm = fileURLToPath(new URL('../../node_modules', import.meta.url));

const damagedFonts = [
  ['Font Awesome TrueType', '/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf'],
  ['Font Awesome OpenType (CFF)', '/usr/share/fonts-font-awesome/fonts/FontAwesome.otf'],
  ['remixicon WOFF', `${npm}/remixicon/fonts/remixicon.woff`],
] as const;

const seed = 0x61c8_8647;
const flipTrials = 3000;
const listingTags = new Set(['cmap', 'post', 'name', 'maxp', 'CFF ', 'head']);

interface Stored {
  tag: string;
  start: number;
  end: number;
}

/** The table directory as stored in the file: for WOFF, the compressed extents. */
function storedTables(bytes: Uint8Array): { directoryEnd: number; tables: Stored[] } {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const woff = view.getUint32(0) === 0x774f4646; // "wOFF"
  const count = view.getUint16(woff ? 12 : 4);
  const [first, size, offsetAt, lengthAt] = woff ? [44, 20, 4, 8] : [12, 16, 8, 12];
  const tables: Stored[] = [];
  for (let i = 0; i < count; i++) {
    const entry = first + i * size;
    const tag = String.fromCharCode(...bytes.subarray(entry, entry + 4));
    const start = view.getUint32(entry + offsetAt);
    tables.push({ tag, start, end: start + view.getUint32(entry + lengthAt) });
  }
  return { directoryEnd: first + count * size, tables };
}

/** Small deterministic generator (mulberry32), so a failing trial can be replayed. */
function generator(state: number): (below: number) => number {
  return (below) => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return Math.floor((((t ^ (t >>> 14)) >>> 0) / 2 ** 32) * below);
  };
}

function expectListingOrRefusal(bytes: Uint8Array, what: string): void {
  let listed: ReturnType<typeof parseFontFile>;
  try {
    listed = parseFontFile(bytes);
  } catch (error) {
    expect(error, `${what}: ${String(error)}`).toBeInstanceOf(FontReadError);
    return;
  }
  // A listing from damaged bytes may be wrong, but must still be made of valid items.
  for (const item of listed.fonts) {
    const code = Number(/^&#([1-9]\d*);$/.exec(item.icon)?.[1]);
    if (item.name === '' || item.type !== 'css' || !(code <= 0x10ffff)) {
      expect.unreachable(`${what}: invalid item ${JSON.stringify(item)}`);
    }
  }
}

describe.each(damagedFonts)('%s, damaged', (_label, path) => {
  let font: Uint8Array;
  let stored: ReturnType<typeof storedTables>;

  beforeAll(() => {
    font = new Uint8Array(readFileSync(path));
    stored = storedTables(font);
  });

  it('lists or refuses when cut short at any table boundary', () => {
    const cuts = new Set([0, stored.directoryEnd - 1, stored.directoryEnd]);
    for (const { start, end } of stored.tables) for (const cut of [start, end - 1, end]) cuts.add(cut);
    for (const cut of cuts) expectListingOrRefusal(font.slice(0, cut), `cut at ${cut}`);
  });

  it('lists or refuses with random bytes changed', { timeout: 60_000 }, () => {
    const random = generator(seed);
    // Half of the changes land in the header, the directory and the tables a listing reads; the
    // rest anywhere, so outline data (which the reader must skip) is hit too.
    const read = stored.tables.filter(({ tag }) => listingTags.has(tag));
    const somewhere = (): number => {
      if (random(2) === 0) return random(font.length);
      const area = random(read.length + 1);
      const { start, end } = area === read.length ? { start: 0, end: stored.directoryEnd } : read[area];
      return Math.min(start + random(end - start), font.length - 1);
    };
    for (let trial = 0; trial < flipTrials; trial++) {
      const copy = font.slice();
      const changed: number[] = [];
      for (let flips = 1 + random(4); flips > 0; flips--) {
        const at = somewhere();
        copy[at] ^= 1 + random(255);
        changed.push(at);
      }
      expectListingOrRefusal(copy, `trial ${trial} (bytes ${changed.join(', ')} changed)`);
    }
  });
});
