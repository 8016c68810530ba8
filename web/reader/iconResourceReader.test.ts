// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, it, onTestFinished, vi } from 'vitest';
import { shellFetch } from '../shell/http';
import { provideErrorToast } from './errorToast';
import { type LoopbackServer, type Route, type ShellCall, loopbackShellFetch, startLoopbackServer } from './fixtures/loopbackShell';
import { createFontStyleText } from './font';
import { iconResourceReader } from './iconResourceReader';
import type { FontConfig, LocalFile, ResourceMode } from './records';

vi.mock('../shell/http', () => ({ shellFetch: vi.fn() }));

const fixtures = inject('fontFixtures');
const fixture = (name: string): Uint8Array<ArrayBuffer> => new Uint8Array(readFileSync(join(fixtures, name)));
const basicTtf = fixture('basic.ttf');
const basicWoff = fixture('basic-compressed.woff');
const basicWoff2 = fixture('basic.woff2');
const basicIcons = [
  { name: 'home', type: 'css', icon: '&#58880;' },
  { name: 'user', type: 'css', icon: '&#58881;' },
  { name: 'search', type: 'css', icon: '&#58882;' },
];
const base64 = (bytes: Uint8Array): string => Buffer.from(bytes).toString('base64');

const script = 'window._sprite=\'<svg><symbol id="icon-b" viewBox="0 0 1 1"></symbol><symbol id="icon-a"></symbol></svg>\';';
const sheet = '.icon-home:before {\n  content: "\\e600";\n}\n.icon-user:before {\n  content: "\\e601";\n}\n';
const notFoundPage = '<!DOCTYPE html><html><body><h1>404 Not Found</h1><p>.missing:hover { content: "\\e000"; }</p></body></html>';

// Its entry is named by a link's run: the entries come from the text as received.
const linkedSheet = '@font-face { font-family: a; src: url(../fonts/a.woff) format("woff"), url("/b.ttf"); }\n.x/a.woff:before {\n  content: "\\e600";\n}\n';
// What of `sheet` the gallery puts into the page: its rules written out by us, inside the list.
const writtenSheet = ':where(ul.app-font-list) .icon-home::before { content: "\\e600"; }\n:where(ul.app-font-list) .icon-user::before { content: "\\e601"; }';

const localFile = (name: string, content: BlobPart, type = ''): LocalFile => {
  const file = new File([content], name, { type });
  return { name, size: file.size, mime: name.slice(name.lastIndexOf('.') + 1), file };
};

let toasts: string[];
let calls: ShellCall[];
let server: LoopbackServer;
let releaseSlowSheet: () => void;

beforeAll(async () => {
  const slowSheet = new Promise<void>((resolve) => {
    releaseSlowSheet = resolve;
  });
  const routes: Record<string, Route> = {
    '/iconfont.ttf': { body: basicTtf, type: 'font/ttf' },
    '/iconfont.woff': { body: basicWoff, type: 'font/woff' },
    '/iconfont.woff2': { body: basicWoff2, type: 'font/woff2' },
    '/iconfont.css': { body: sheet, type: 'text/css' },
    '/iconfont.js': { body: script, type: 'text/javascript' },
    '/empty.css': { body: '', type: 'text/css' },
    '/dropped.js': { dropConnection: true },
    '/slow.css': { body: sheet, type: 'text/css', holdUntil: slowSheet },
    '/missing.css': { status: 404, body: notFoundPage, type: 'text/html' },
    '/css/linked.css': { body: linkedSheet, type: 'text/css' },
  };
  server = await startLoopbackServer(routes);
});
afterAll(() => server.close());

beforeEach(() => {
  toasts = [];
  calls = [];
  server.requests.length = 0;
  provideErrorToast((text) => toasts.push(text));
  vi.mocked(shellFetch).mockImplementation(loopbackShellFetch(calls));
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** Runs a read and notes which toasts had been shown when its record arrived. */
async function read(start: () => Promise<FontConfig>): Promise<{ config: FontConfig; toastsAtDelivery: string[] }> {
  const config = await start();
  return { config, toastsAtDelivery: [...toasts] };
}

const empty: FontConfig = { mode: 'unknown', fonts: [], result: '' };

describe('readFile chooses its read by the extension alone', () => {
  it.each<[string, LocalFile, ResourceMode, number]>([
    ['ttf', localFile('iconfont.ttf', basicTtf), 'ttf', 3],
    ['woff', localFile('iconfont.woff', basicWoff), 'ttf', 3],
    ['ttf holding a WOFF font', localFile('iconfont.ttf', basicWoff), 'ttf', 3],
    ['woff holding a TrueType font', localFile('iconfont.woff', basicTtf), 'ttf', 3],
    ['js', localFile('iconfont.js', script), 'svg', 2],
    ['js holding a font', localFile('iconfont.js', basicTtf), 'svg', 0],
    ['js without symbols', localFile('iconfont.js', 'console.log(1);'), 'svg', 0],
    ['css', localFile('iconfont.css', sheet), 'unknown', 0],
    ['TTF', localFile('ICONFONT.TTF', basicTtf), 'unknown', 0],
    ['woff2', localFile('iconfont.woff2', basicWoff2), 'unknown', 0],
    ['no extension after the dot', localFile('iconfont.', basicTtf), 'unknown', 0],
  ])('%s', async (_label, file, mode, count) => {
    const { config, toastsAtDelivery } = await read(() => iconResourceReader.readFile(file));
    expect(config.mode).toBe(mode);
    expect(config.fonts).toHaveLength(count);
    expect(toastsAtDelivery).toEqual([]);
    expect(calls).toEqual([]);
    if (mode === 'unknown') expect(config).toEqual(empty);
  });

  it('delivers a font with its glyphs and the style text over the data URL of the file', async () => {
    const { config } = await read(() => iconResourceReader.readFile(localFile('iconfont.ttf', basicTtf, 'font/ttf')));
    expect(config).toEqual({
      mode: 'ttf',
      fonts: basicIcons,
      result: createFontStyleText('Fixture Icons', `data:font/ttf;base64,${base64(basicTtf)}`),
    });
  });

  it('delivers a symbol script with its symbols in the order of the text and its whole text', async () => {
    const { config } = await read(() => iconResourceReader.readFile(localFile('iconfont.js', script)));
    expect(config).toEqual({
      mode: 'svg',
      fonts: [
        { name: 'icon-b', type: 'svg', icon: 'icon-b' },
        { name: 'icon-a', type: 'svg', icon: 'icon-a' },
      ],
      result: script,
    });
  });

  it('drops a byte-order mark from a script and decodes a UTF-16 one by its mark', async () => {
    const utf16 = new Uint8Array([0xff, 0xfe, ...Array.from(Buffer.from('<symbol id="图标">', 'utf16le'))]);
    const utf8 = new Uint8Array([0xef, 0xbb, 0xbf, ...Array.from(Buffer.from('<symbol id="图标">\xff'))]);
    const broken = new Uint8Array([...Array.from(Buffer.from('<symbol id="a')), 0xc3, 0x28, 0x22]);
    const results = await Promise.all([utf16, utf8, broken].map((bytes) => iconResourceReader.readFile(localFile('iconfont.js', bytes))));
    expect(results.map((config) => config.result)).toEqual(['<symbol id="图标">', '<symbol id="图标">ÿ', '<symbol id="a\ufffd("']);
    expect(results.map((config) => config.fonts.map((item) => item.name))).toEqual([['图标'], ['图标'], ['a\ufffd(']]);
  });
});

describe('readOnlineFile chooses its read by the link kind and fetches the link as typed', () => {
  it.each<[string, string, ResourceMode, number, 2 | 3]>([
    ['ttf', '/iconfont.ttf', 'ttf', 3, 3],
    ['woff', '/iconfont.woff', 'ttf', 3, 3],
    ['css', '/iconfont.css', 'css', 2, 2],
    ['svg', '/iconfont.js', 'svg', 2, 2],
    ['svg, by a query naming a script', '/iconfont.css?v=app.js', 'svg', 0, 2],
    ['ttf, by a path ending in .ttf before a fragment naming a sheet', '/iconfont.ttf#theme.css', 'ttf', 3, 3],
    ['css, an empty sheet', '/empty.css', 'css', 0, 2],
  ])('%s', async (_label, path, mode, count, responseType) => {
    const link = `${server.origin}${path}`;
    const { config, toastsAtDelivery } = await read(() => iconResourceReader.readOnlineFile(link));
    expect(config.mode).toBe(mode);
    expect(config.fonts).toHaveLength(count);
    expect(toastsAtDelivery).toEqual([]);
    expect(calls).toEqual([{ link, options: { method: 'GET', responseType } }]);
    expect(Object.keys(calls[0]?.options ?? {})).toEqual(['method', 'responseType']);
  });

  it('passes the link on untrimmed and unchanged', async () => {
    const link = `  ${server.origin}/iconfont.css  `;
    const { config } = await read(() => iconResourceReader.readOnlineFile(link));
    expect(calls.map((call) => call.link)).toEqual([link]);
    expect(config).toEqual({
      mode: 'css',
      fonts: [
        { name: 'icon-home', type: 'css', icon: '&#e600;' },
        { name: 'icon-user', type: 'css', icon: '&#e601;' },
      ],
      result: writtenSheet,
    });
  });

  it('finds a sheet\'s entries in the text received and resolves its links against the link typed', async () => {
    const { config } = await read(() => iconResourceReader.readOnlineFile(`${server.origin}/css/linked.css`));
    expect(config).toEqual({
      mode: 'css',
      fonts: [{ name: 'x/a.woff', type: 'css', icon: '&#e600;' }],
      // Of the sheet only its face draws anything here: the entry's rule has no selector the list takes.
      result: `@font-face { font-family: "a (icon font)"; src: url("${server.origin}/fonts/a.woff") format("woff"), url("${server.origin}/b.ttf"); }`,
    });
  });

  // Engines that encode base64 themselves make the data URL from the bytes; the others through a
  // blob and the file reader. Both must give the same text.
  it.each([true, false])('makes an online font\'s data URL of media type application/octet-stream (engine base64: %s)', async (engineBase64) => {
    const prototype = Uint8Array.prototype as Uint8Array & { toBase64?: () => string };
    const own = Object.getOwnPropertyDescriptor(prototype, 'toBase64');
    if (engineBase64) {
      Object.defineProperty(prototype, 'toBase64', { configurable: true, value(this: Uint8Array) { return Buffer.from(this).toString('base64'); } });
    } else {
      Reflect.deleteProperty(prototype, 'toBase64');
    }
    onTestFinished(() => {
      Reflect.deleteProperty(prototype, 'toBase64');
      if (own !== undefined) Object.defineProperty(prototype, 'toBase64', own);
    });
    const { config } = await read(() => iconResourceReader.readOnlineFile(`${server.origin}/iconfont.ttf`));
    expect(config).toEqual({
      mode: 'ttf',
      fonts: basicIcons,
      result: createFontStyleText('Fixture Icons', `data:application/octet-stream;base64,${base64(basicTtf)}`),
    });
  });

  it.each(['/ICONFONT.TTF', '/icons.svg', '/iconfont.otf', '/logo.png'])('%s: shows "不支持格式的在线资源" and fetches nothing', async (path) => {
    const { config, toastsAtDelivery } = await read(() => iconResourceReader.readOnlineFile(`${server.origin}${path}`));
    expect(config).toEqual(empty);
    expect(toastsAtDelivery).toEqual(['不支持格式的在线资源']);
    expect(calls).toEqual([]);
    expect(server.requests).toEqual([]);
  });
});

type FileRead = 'readAsArrayBuffer' | 'readAsDataURL' | 'readAsText';

/** A platform reader for which the picked file has gone: the named reads fail as a vanished file's do. */
function fileGoneFor(...reads: FileRead[]): typeof FileReader {
  return class extends FileReader {
    constructor() {
      super();
      for (const name of reads) {
        this[name] = () => {
          setTimeout(() => {
            Object.defineProperty(this, 'error', { value: new DOMException('A requested file or directory could not be found.', 'NotFoundError') });
            this.dispatchEvent(new ProgressEvent('error'));
          });
        };
      }
    }
  };
}

/** A read of a picked file, of which the named platform reads fail. */
const local =
  (name: string, content: BlobPart, ...failing: FileRead[]) =>
  (): Promise<FontConfig> => {
    if (failing.length > 0) vi.stubGlobal('FileReader', fileGoneFor(...failing));
    return iconResourceReader.readFile(localFile(name, content));
  };

/** A read of a link; a path is on the loopback server. */
const online = (link: string) => (): Promise<FontConfig> =>
  iconResourceReader.readOnlineFile(link.startsWith('/') ? `${server.origin}${link}` : link);

describe('a failed read shows one fixed toast before it delivers the empty record', () => {
  it.each<[string, () => Promise<FontConfig>, string | null, ResourceMode, 2 | 3 | null]>([
    ['a font file deleted before the read', local('iconfont.ttf', basicTtf, 'readAsArrayBuffer', 'readAsDataURL'), '加载字体文件失败', 'unknown', null],
    ['a font file whose data URL read alone fails', local('iconfont.ttf', basicTtf, 'readAsDataURL'), '加载字体文件失败', 'unknown', null],
    ['a script file deleted before the read', local('iconfont.js', script, 'readAsText'), '加载脚本文件失败', 'unknown', null],
    ['a local font file that holds no font', local('iconfont.ttf', script), '加载字体文件失败', 'unknown', null],
    ['a local WOFF2 font', local('iconfont.woff', basicWoff2), '加载字体文件失败', 'unknown', null],
    ['a WOFF2 link', online('/iconfont.woff2'), '加载字体文件失败', 'unknown', 3],
    ['a font link answered with a 404 page', online('/missing.ttf'), '加载字体文件失败', 'unknown', 3],
    ['a font link of the ftp scheme', online('ftp://127.0.0.1/iconfont.woff'), '加载字体文件失败', 'unknown', 3],
    ['a css link answered with a 404 page: no failure', online('/missing.css'), null, 'css', 2],
    ['a css link of the ftp scheme, refused by the shell', online('ftp://127.0.0.1/iconfont.css'), '加载样式文件失败', 'unknown', 2],
    ['a css link that is a Windows path', online('C:\\icons\\iconfont.css'), '加载样式文件失败', 'unknown', 2],
    ['a script link answered with a 404 page: no failure', online('/missing.js'), null, 'svg', 2],
    ['a script link whose connection drops', online('/dropped.js'), '加载脚本文件失败', 'unknown', 2],
    ['a script link without a scheme', online('iconfont.js'), '加载脚本文件失败', 'unknown', 2],
  ])('%s', async (_label, start, toast, mode, fetchedAs) => {
    const { config, toastsAtDelivery } = await read(start);
    expect(calls.map((call) => call.options.responseType)).toEqual(fetchedAs === null ? [] : [fetchedAs]);
    expect(toastsAtDelivery).toEqual(toast === null ? [] : [toast]);
    expect(config.mode).toBe(mode);
    if (mode === 'unknown') expect(config).toEqual(empty);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(toasts).toEqual(toastsAtDelivery);
  });

  it('delivers an error page fetched for a sheet as the sheet, with what the pattern finds in it', async () => {
    const { config } = await read(() => iconResourceReader.readOnlineFile(`${server.origin}/missing.css`));
    expect(server.requests).toEqual(['/missing.css']);
    expect(config).toEqual({ mode: 'css', fonts: [{ name: 'missing', type: 'css', icon: '&#e000;' }], result: '' });
  });

  it('delivers a new record from every read, also after failures', async () => {
    const first = await iconResourceReader.readOnlineFile('ftp://127.0.0.1/iconfont.css');
    const second = await iconResourceReader.readFile(localFile('iconfont.css', sheet));
    const third = iconResourceReader.createDefaultValue();
    first.fonts.push({ name: 'a', type: 'css', icon: '&#1;' });
    expect(second).toEqual(empty);
    expect(third).toEqual(empty);
    expect(second.fonts).not.toBe(third.fonts);
  });
});

it('lets overlapping reads deliver in the order they complete', async () => {
  const delivered: string[] = [];
  const slow = iconResourceReader.readOnlineFile(`${server.origin}/slow.css`).then((config) => delivered.push(`slow ${config.mode}`));
  const fast = iconResourceReader.readOnlineFile(`${server.origin}/iconfont.js`).then((config) => {
    delivered.push(`fast ${config.mode}`);
    releaseSlowSheet();
  });
  await Promise.all([slow, fast]);
  expect(delivered).toEqual(['fast svg', 'slow css']);
  expect(server.requests).toEqual(['/slow.css', '/iconfont.js']);
});
