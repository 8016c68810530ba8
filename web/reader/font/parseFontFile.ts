import type { FontItem } from '../records';
import { cffGlyphs } from './cffNames';
import { smallestCodes } from './characterMap';
import { readFontTables } from './container';
import { readFamilyName } from './familyName';
import { fail } from './fontReadError';
import { postGlyphNames } from './postNames';
import { u16 } from './bytes';

export interface ParsedFont {
  /** One item for each glyph with both a name and a code point other than 0, in glyph order. */
  fonts: FontItem[];
  /** The English family name; absent when the font names its family only in other languages. */
  fontFamily?: string;
}

// Lists a font's icons: the glyphs that have a name and a code point. Only what the listing
// needs is read: the container, the character map, the glyph names and the family name.
export function parseFontFile(bytes: Uint8Array): ParsedFont {
  const tables = readFontTables(bytes);

  let glyphCount: number;
  let names: (string | undefined)[];
  const cff = tables.get('CFF ');
  if (tables.tags.has('glyf') && tables.tags.has('loca')) {
    const maxp = tables.get('maxp');
    glyphCount = maxp === undefined ? 0 : u16(maxp, 4);
    const post = tables.get('post');
    if (post === undefined) {
      if (glyphCount > 0) fail('a TrueType font without a post table');
      names = [];
    } else {
      names = postGlyphNames(post, glyphCount);
    }
  } else if (cff !== undefined) {
    ({ glyphCount, names } = cffGlyphs(cff));
  } else {
    return fail('a font without TrueType or CFF outlines');
  }

  const cmap = tables.get('cmap') ?? fail('a font without a character map');
  const codes = smallestCodes(cmap, glyphCount);

  const name = tables.get('name') ?? fail('a font without a name table');
  const family = readFamilyName(name, tables.get('ltag'));
  if (!family.decoded) fail('a font without a family name that can be read');

  const fonts: FontItem[] = [];
  for (let glyph = 0; glyph < glyphCount; glyph++) {
    const glyphName = names[glyph];
    const code = codes[glyph] as number;
    if (glyphName === undefined || glyphName === '' || code <= 0) continue;
    fonts.push({ name: glyphName, type: 'css', icon: `&#${code};` });
  }
  return family.english === undefined ? { fonts } : { fonts, fontFamily: family.english };
}
