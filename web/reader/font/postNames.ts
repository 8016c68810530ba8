import { type Bytes, i8, latin1, u16, u32, u8 } from './bytes';
import { fail } from './fontReadError';
import { macintoshStandardNames } from './tables/standardNames';

// Glyph names of a TrueType font, from its "post" table; undefined where a glyph has none.

const standardNameCount = 258;

export function postGlyphNames(post: Bytes, glyphCount: number): (string | undefined)[] {
  const names = new Array<string | undefined>(glyphCount).fill(undefined);
  switch (u32(post, 0)) {
    case 0x00010000:
      for (let glyph = 0; glyph < Math.min(glyphCount, standardNameCount); glyph++) {
        names[glyph] = macintoshStandardNames[glyph];
      }
      return names;
    case 0x00020000:
      return version2Names(post, glyphCount, names);
    case 0x00025000: {
      const named = Math.min(glyphCount, u16(post, 32));
      for (let glyph = 0; glyph < named; glyph++) names[glyph] = macintoshStandardNames[glyph + i8(post, 34 + glyph)];
      return names;
    }
    default:
      // Version 3.0, and any other: no glyph has a name.
      return names;
  }
}

function version2Names(post: Bytes, glyphCount: number, names: (string | undefined)[]): (string | undefined)[] {
  const indexed = u16(post, 32);
  const named = Math.min(glyphCount, indexed);
  const indices = new Uint16Array(named);
  let ownNamesNeeded = 0;
  for (let glyph = 0; glyph < named; glyph++) {
    const index = u16(post, 34 + 2 * glyph);
    indices[glyph] = index;
    if (index >= standardNameCount) ownNamesNeeded = Math.max(ownNamesNeeded, index - standardNameCount + 1);
  }
  const ownNames = readOwnNames(post, 34 + 2 * indexed, ownNamesNeeded);
  for (let glyph = 0; glyph < named; glyph++) {
    const index = indices[glyph] as number;
    names[glyph] = index < standardNameCount ? macintoshStandardNames[index] : ownNames[index - standardNameCount];
  }
  return names;
}

// The table's own names: length-prefixed strings up to the end of the table. An index past the
// last of them names nothing.
function readOwnNames(post: Bytes, from: number, needed: number): string[] {
  const names: string[] = [];
  for (let at = from; names.length < needed && at < post.data.length; ) {
    const length = u8(post, at);
    if (at + 1 + length > post.data.length) fail('a glyph name runs past the end of the post table');
    names.push(latin1(post, at + 1, length));
    at += 1 + length;
  }
  return names;
}
