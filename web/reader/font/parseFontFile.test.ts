import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, inject, it } from 'vitest';
import { FontReadError, parseFontFile } from './index';
import { macintoshStandardNames } from './tables/standardNames';

const fixtures = inject('fontFixtures');
const read = (name: string): Uint8Array => new Uint8Array(readFileSync(join(fixtures, name)));

/** The listing as "name code" pairs, code in hexadecimal, for readable tables. */
function listing(file: string): string[] {
  return parseFontFile(read(file)).fonts.map((item) => {
    expect(item.type).toBe('css');
    const code = /^&#(\d+);$/.exec(item.icon)?.[1];
    expect(code).toBeDefined();
    return `${item.name} ${Number(code).toString(16).toUpperCase()}`;
  });
}

const basic = ['home E600', 'user E601', 'search E602'];

describe('parseFontFile lists named glyphs with a code point, in glyph order', () => {
  it.each([
    ['basic.ttf', basic],
    ['basic.otf', basic],
    ['basic-compressed.woff', basic],
    ['basic-stored.woff', basic],
    ['basic-otf.woff', basic],
    ['post3.ttf', []],
    ['code-zero.ttf', ['user E601', 'search E602']],
    ['code-a-and-pua.ttf', ['home 41', 'user E601', 'search E602']],
    ['glyph-zero-through-array.ttf', ['.notdef E600', 'user E601', 'search E603']],
    ['unicode3-fmt4-windows10-fmt12.ttf', ['home F0001', 'user F0002', 'search F0003']],
    ['cid.otf', ['gid1 E600', 'gid2 E601', 'gid3 E602']],
    ['duplicate-names.ttf', ['icon E600', 'icon E601', 'other E602']],
    ['duplicate-cmap-tag.ttf', ['home E610', 'user E611', 'search E612']],
    ['format12-huge.ttf', basic],
    ['overlap.ttf', ['home E600', 'search E601']],
    ['names-only-0804.ttf', basic],
    ['post25.ttf', ['A E600', 'B E601', 'C E602']],
    ['cff-isoadobe.otf', ['space E600', 'exclam E601', 'quotedbl E602']],
    ['cff-format0.otf', ['home E600', 'space E601', 'search E602']],
    ['declared-at-limit.woff', basic],
  ])('%s', (file, expected) => {
    expect(listing(file)).toEqual(expected);
  });

  it('names glyphs below 258 from the standard Macintosh names in a version 1.0 post table', () => {
    const expected = macintoshStandardNames
      .slice(1, 258)
      .map((name, i) => `${name} ${(0xe601 + i).toString(16).toUpperCase()}`);
    expect(listing('post1-300.ttf')).toEqual(expected);
  });
});

describe('parseFontFile takes the last English family name', () => {
  it.each([
    ['basic.ttf', 'Fixture Icons'],
    ['basic-compressed.woff', 'Fixture Icons'],
    ['basic.otf', 'Fixture Icons'],
    ['names-mac-then-windows.ttf', 'Windows Family'],
    ['name-escapes.ttf', 'Quote"Back\\Slash\nLine'],
    ['names-only-0804.ttf', undefined],
    ['names-unicode-ltag.ttf', 'Ltag Family'],
    ['names-mac-greek.ttf', 'Icons Ω'],
    ['names-mac-icelandic-only.ttf', undefined],
  ])('%s', (file, family) => {
    expect(parseFontFile(read(file)).fontFamily).toBe(family);
  });
});

describe('parseFontFile refuses what it cannot read', () => {
  it.each([
    'empty.ttf',
    'three-bytes.ttf',
    'basic.woff2',
    'collection.ttc',
    'flavour-true.woff',
    'declared-over-limit.woff',
    'tables-share-bytes.woff',
    'mac-only-cmap.ttf',
    'last-record-format6.ttf',
    'glyph-out-of-range.ttf',
    'names-only-symbol.ttf',
    'no-post.ttf',
    'no-cmap.ttf',
    'no-name.ttf',
    'names-unicode-no-ltag.ttf',
    'names-mac-japanese-only.ttf',
  ])('%s', (file) => {
    expect(() => parseFontFile(read(file))).toThrow(FontReadError);
  });
});
