import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';
import { beforeAll, describe, expect, it } from 'vitest';
import type { FontItem } from '../records';
import { parseFontFile } from './index';

// Real icon fonts that nobody here made, each listed by our reader and by reference/list-font.py
// (fontTools' raw tables under the same listing rules). The test command installs every one of
// them, so a missing file fails rather than skips.

const webRoot = fileURLToPath(new URL('../../', import.meta.url));
const debian = '/usr/share';
const npm = `${webRoot}node_modules`;
const referenceScript = fileURLToPath(new URL('./reference/list-font.py', import.meta.url));

const realFonts = [
  ['Font Awesome TrueType', `${debian}/fonts-font-awesome/fonts/fontawesome-webfont.ttf`],
  ['Font Awesome WOFF', `${debian}/fonts-font-awesome/fonts/fontawesome-webfont.woff`],
  ['Font Awesome OpenType (CFF)', `${debian}/fonts-font-awesome/fonts/FontAwesome.otf`],
  ['Debian Material Design Icons TrueType', `${debian}/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf`],
  ['Debian Material Design Icons WOFF', `${debian}/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.woff`],
  ['Fork Awesome TrueType', `${debian}/fonts-fork-awesome/fonts/forkawesome-webfont.ttf`],
  ['Fork Awesome WOFF', `${debian}/fonts-fork-awesome/fonts/forkawesome-webfont.woff`],
  ['@mdi/font TrueType', `${npm}/@mdi/font/fonts/materialdesignicons-webfont.ttf`],
  ['@mdi/font WOFF', `${npm}/@mdi/font/fonts/materialdesignicons-webfont.woff`],
  ['bootstrap-icons WOFF', `${npm}/bootstrap-icons/font/fonts/bootstrap-icons.woff`],
  ['remixicon TrueType', `${npm}/remixicon/fonts/remixicon.ttf`],
  ['remixicon WOFF', `${npm}/remixicon/fonts/remixicon.woff`],
] as const;

interface Reference {
  fonts: { name: string; code: number }[];
  family: string | null;
}

describe.each(realFonts)('%s', (_label, path) => {
  let reference: Reference;
  let expected: FontItem[];
  let ours: ReturnType<typeof parseFontFile>;

  beforeAll(() => {
    if (!existsSync(path)) throw new Error(`${path} is missing; the test command installs it`);
    const output = execFileSync('/usr/bin/python3', [referenceScript, path], { encoding: 'utf8', maxBuffer: 1 << 26 });
    reference = JSON.parse(output) as Reference;
    expected = reference.fonts.map(({ name, code }) => ({ name, type: 'css', icon: `&#${code};` }));
    ours = parseFontFile(new Uint8Array(readFileSync(path)));
  });

  it('lists enough icons for the comparison to mean something', () => {
    expect(reference.fonts.length).toBeGreaterThan(100);
  });

  it('lists the same glyphs as the reference, in the same order', () => {
    // Point at the first differing item rather than diffing thousands of them.
    const first = expected.findIndex((item, i) => !isDeepStrictEqual(item, ours.fonts[i]));
    expect(ours.fonts[first], `first difference at listing item ${first}`).toEqual(expected[first]);
    expect(ours.fonts.length).toBe(expected.length);
  });

  it('names the family as the reference does', () => {
    expect(ours.fontFamily).toBe(reference.family ?? undefined);
  });
});
