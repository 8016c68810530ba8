// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { shellFetch } from '../shell/http';
import { provideErrorToast } from './errorToast';
import { type LoopbackServer, type ShellCall, loopbackShellFetch, startLoopbackServer } from './fixtures/loopbackShell';
import { buildSymbolScript } from './fixtures/symbolScript';
import { createFontStyleText, parseFontFile } from './font';
import { iconResourceReader } from './iconResourceReader';
import type { ResourceMode } from './records';
import { parseScriptText } from './scriptText';
import { writeSheetStyle } from './css/sheetStyle';
import { parseStyleSheetText } from './styleSheetText';

vi.mock('../shell/http', () => ({ shellFetch: vi.fn() }));

// Icon resources published on npm for web pages, nobody's here; package-lock.json pins their
// versions, and with them the counts below.
const npm = join(import.meta.dirname, '..', 'node_modules');
const text = (path: string): string => readFileSync(join(npm, path), 'utf8');
const bytes = (path: string): Uint8Array => new Uint8Array(readFileSync(join(npm, path)));

const mdiSheet = '@mdi/font/css/materialdesignicons.css';
const bootstrapSheet = 'bootstrap-icons/font/bootstrap-icons.css';
const remixSheet = 'remixicon/fonts/remixicon.css';
const bootstrapWoff = 'bootstrap-icons/font/fonts/bootstrap-icons.woff';
const mdiWoff = '@mdi/font/fonts/materialdesignicons-webfont.woff';
const bootstrapScript = buildSymbolScript(join(npm, 'bootstrap-icons', 'icons'), 'bi-');

const codeOf = (icon: string): string => icon.slice('&#'.length, -';'.length);

describe('real icon style sheets', () => {
  it.each([
    // The base class rule ".mdi:before" reaches the first icon's code, so that icon's own name is lost.
    [mdiSheet, mdiWoff, 7448, ['mdi', 'mdi-abacus', 'mdi-abjad-arabic']],
    [bootstrapSheet, bootstrapWoff, 2078, ['bi', 'bi-alarm-fill', 'bi-alarm']],
    [remixSheet, 'remixicon/fonts/remixicon.woff', 3229, ['ri-24-hours-fill', 'ri-24-hours-line', 'ri-4k-fill']],
  ])('%s gives one entry for each icon rule, with its code as written', (sheet, font, count, firstNames) => {
    const entries = parseStyleSheetText(text(sheet));
    expect(entries).toHaveLength(count);
    expect(entries.slice(0, 3).map((entry) => entry.name)).toEqual(firstNames);
    // Every code declared in the sheet, in order, found by the declaration alone.
    const declared = Array.from(text(sheet).matchAll(/content: "\\([^"]+)";/g), ([, code]) => code);
    expect(entries.map((entry) => codeOf(entry.icon))).toEqual(declared);
    // And every icon of the package's own font is drawn by one of them.
    const sheetCodes = new Set(entries.map((entry) => parseInt(codeOf(entry.icon), 16)));
    const glyphs = parseFontFile(bytes(font)).fonts;
    expect(glyphs.length).toBeGreaterThan(2000);
    expect(glyphs.filter((glyph) => !sheetCodes.has(Number(codeOf(glyph.icon))))).toEqual([]);
  });

  it.each(['@mdi/font/css/materialdesignicons.min.css', 'bootstrap-icons/font/bootstrap-icons.min.css'])(
    'the compressed %s gives no entries',
    (sheet) => {
      expect(parseStyleSheetText(text(sheet))).toEqual([]);
    },
  );
});

describe('real symbol scripts and sprites', () => {
  it('a symbol script of the bootstrap-icons SVGs gives every icon, in order', () => {
    expect(bootstrapScript.ids).toHaveLength(2078);
    expect(parseScriptText(bootstrapScript.text).map((item) => item.name)).toEqual(bootstrapScript.ids);
  });

  it.each(['bootstrap-icons/bootstrap-icons.svg', 'remixicon/fonts/remixicon.symbol.svg'])(
    'the sprite %s, whose symbols open with another attribute than id, gives none',
    (sprite) => {
      expect(text(sprite).match(/<symbol /g)?.length).toBeGreaterThan(2000);
      expect(parseScriptText(text(sprite))).toEqual([]);
    },
  );
});

describe('readOnlineFile over a loopback server, as the shell delivers bytes and text', () => {
  let server: LoopbackServer;
  const calls: ShellCall[] = [];
  const toasts: string[] = [];

  beforeAll(async () => {
    server = await startLoopbackServer({
      '/fonts/bootstrap-icons.woff': { body: bytes(bootstrapWoff), type: 'font/woff' },
      '/fonts/materialdesignicons-webfont.woff': { body: bytes(mdiWoff), type: 'font/woff' },
      '/css/materialdesignicons.css': { body: text(mdiSheet), type: 'text/css' },
      '/css/bootstrap-icons.css': { body: text(bootstrapSheet), type: 'text/css' },
      '/js/bootstrap-icons.js': { body: bootstrapScript.text, type: 'text/javascript' },
      '/images/logo.png': { body: new Uint8Array([0x89, 0x50, 0x4e, 0x47]), type: 'image/png' },
    });
    provideErrorToast((toast) => toasts.push(toast));
  });
  afterAll(() => server.close());
  beforeEach(() => {
    calls.length = 0;
    toasts.length = 0;
    server.requests.length = 0;
    vi.mocked(shellFetch).mockImplementation(loopbackShellFetch(calls));
  });

  it.each<[string, ResourceMode, number, string | null]>([
    ['/fonts/bootstrap-icons.woff', 'ttf', 2076, bootstrapWoff],
    ['/fonts/materialdesignicons-webfont.woff', 'ttf', 7430, mdiWoff],
    ['/css/materialdesignicons.css', 'css', 7448, mdiSheet],
    ['/css/bootstrap-icons.css', 'css', 2078, bootstrapSheet],
    ['/js/bootstrap-icons.js', 'svg', 2078, null],
  ])('%s gives mode %s with %i icons', async (path, mode, count, source) => {
    const config = await iconResourceReader.readOnlineFile(server.origin + path);
    expect(toasts).toEqual([]);
    expect(server.requests).toEqual([path]);
    expect(config.mode).toBe(mode);
    expect(config.fonts).toHaveLength(count);
    if (mode === 'ttf') {
      const font = bytes(source as string);
      const { fontFamily } = parseFontFile(font);
      const dataUrl = `data:application/octet-stream;base64,${Buffer.from(font).toString('base64')}`;
      expect(config.result).toBe(createFontStyleText(fontFamily, dataUrl));
    } else {
      expect(config.result).toBe(source === null ? bootstrapScript.text : writeSheetStyle(text(source), server.origin + path, config.fonts.map((item) => item.name)));
    }
    if (mode === 'css') {
      // The sheet's fonts, named relative to it, are named where it was served from.
      const links = Array.from(config.result.matchAll(/url\("?([^")]+)/g), ([, link]) => link);
      expect(links).toHaveLength(text(source as string).split('url(').length - 1);
      for (const link of links) expect(link).toMatch(new RegExp(`^${server.origin}/(css/)?fonts/[\\w-]+\\.(eot|woff2?|ttf)\\?`));
    }
  });

  it('a ".png" link shows "不支持格式的在线资源" and sends no request', async () => {
    const config = await iconResourceReader.readOnlineFile(`${server.origin}/images/logo.png`);
    expect(config).toEqual({ mode: 'unknown', fonts: [], result: '' });
    expect(toasts).toEqual(['不支持格式的在线资源']);
    expect(calls).toEqual([]);
    expect(server.requests).toEqual([]);
  });
});
