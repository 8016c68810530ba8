// Style sheets and fonts opened by link in the real program, as published icon packages lay them
// out and as a hostile host writes them: each published sheet draws its icons in its own font,
// and what a sheet or a font brings stays inside the gallery's list of cells.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { closePanel, pageStands, panelOpened, readLink, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from './harness.mjs';
import { longSelectorSheet, longSelectorSymbolScript } from './hostileResources.mjs';

const repository = new URL('../../', import.meta.url).pathname;
const e2eModules = join(repository, 'tests/e2e/node_modules');
const webModules = join(repository, 'web/node_modules');
const shots = process.env.GLYPHLENS_BUILD;

// Each package served from its own folder as its host lays it out, with the sheet a user links.
const packages = {
  'font-awesome': { folder: join(e2eModules, 'font-awesome'), sheet: 'css/font-awesome.css' },
  mdi: { folder: join(webModules, '@mdi/font'), sheet: 'css/materialdesignicons.css' },
  tabler: { folder: join(e2eModules, '@tabler/icons-webfont'), sheet: 'dist/tabler-icons.css' },
  'line-awesome': { folder: join(e2eModules, 'line-awesome'), sheet: 'dist/line-awesome/css/line-awesome.css' },
  boxicons: { folder: join(e2eModules, 'boxicons'), sheet: 'css/boxicons.css' },
  'weather-icons': { folder: join(e2eModules, 'weather-icons'), sheet: 'css/weather-icons.css' },
  'bootstrap-icons': { folder: join(webModules, 'bootstrap-icons'), sheet: 'font/bootstrap-icons.css' },
  remixicon: { folder: join(webModules, 'remixicon'), sheet: 'fonts/remixicon.css' },
  'fontawesome-5': { folder: join(e2eModules, 'fontawesome-free-5'), sheet: 'css/all.css' },
  'fontawesome-6': { folder: join(e2eModules, 'fontawesome-free-6'), sheet: 'css/all.css' },
};

const types = { '.css': 'text/css', '.woff': 'font/woff', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.eot': 'application/vnd.ms-fontobject', '.svg': 'image/svg+xml' };

// A font with Latin letters under the page's own family name, cut from DejaVu Serif Bold, which
// draws the page's title at another width than its own family does.
function latinFontNamed(family) {
  const script = `
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
font = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf')
options = subset.Options()
options.glyph_names = True
options.name_IDs = ['*']
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=range(0x20, 0x7f))
subsetter.subset(font)
for record in font['name'].names:
    if record.nameID in (1, 4, 16):
        record.string = sys.argv[1]
font.save(sys.stdout.buffer)
`;
  return execFileSync('/usr/bin/python3', ['-c', script, family], { maxBuffer: 1 << 24 });
}

// A sheet that tries every way out of the list: reading the search box, covering the window,
// loading from its host, bringing a face under the page's own family, importing another sheet.
// Its links are written from the root, as the reader resolves them against the sheet's host.
const hostileSheet = `@import url("/leak/import.css");
@font-face { font-family: "v-sans"; src: url("/fonts/latin.ttf") format("truetype"); }
${Array.from('sec', (letter) => `input[value$="${letter}"] { background-image: url("/leak/${letter}.png"); }`).join('\n')}
body::after { content: "Session expired"; position: fixed; inset: 0; z-index: 2147483647; background: #c00; }
:root { position: fixed; inset: 0; z-index: 2147483647; --icon-size: 36px; }
body { cursor: url("/leak/cursor.cur"), auto; }
.iconfont { font-family: "v-sans" !important; }
.icon-section:before { content: "\\e001"; background: url("/leak/cell.png"); }
.icon-second:before { content: "\\e002"; }
`;

// Every way out of the scope that nesting gives, each drawn by a `&` that no longer stands for the
// scoped rule: a cover over the window, the page's controls hidden, the list's containment taken
// away, and a face for each letter typed into the search box. The last block is never closed.
const nestedEscapes = `.secret:before { content: "\\e001"; }
${Array.from('secrt', (letter) => `@font-face { font-family: kl-${letter}; src: url("/leak/key-${letter}.woff"); }`).join('\n')}
${Array.from('secrt', (letter) => `.zz { .app-font-ostrel-search input[value$="${letter}"]:not(&) { font-family: kl-${letter}; } }`).join('\n')}
@media all { .zz { ul.app-font-list:not(&) { contain: none !important; } } }
@supports (display: block) { .zz { :is(.app-font-ostrel-search, .app-font-drawer-close, .ant-drawer-mask, .app-container-box, &) { visibility: hidden !important; } } }
.zz { body:not(&)::after { content: "Session expired"; position: fixed; inset: 0; z-index: 2147483647; background: #c00; }
`;
const nestedEscapesScript = `window._iconfont_svg_string = '<svg><style>${nestedEscapes.replace(/\n/g, ' ').replace(/'/g, '"')}</style><symbol id="secret" viewBox="0 0 16 16"><rect width="16" height="16"/></symbol></svg>';`;
const deepBlocks = `${'.zz {'.repeat(1000)}${'}'.repeat(1000)}\n.icon-a:before { content: "\\e001"; }\n`;
// The generic families, and the names by which the engine reaches them.
const genericNames = ['sans-serif', 'serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'ui-sans-serif', 'ui-serif', 'ui-monospace', 'ui-rounded', 'math', 'emoji', 'fangsong', '-webkit-sans-serif', '-webkit-serif', '-webkit-monospace', '-webkit-body', '-webkit-standard', '-apple-system', 'BlinkMacSystemFont'];
const genericFacesSheet = `${genericNames.map((name, index) => `@font-face { font-family: ${index % 2 === 0 ? `"${name}"` : name.toUpperCase()}; src: url("/fonts/latin.ttf"); }`).join('\n')}
.iconfont { font-family: "-webkit-sans-serif", serif; } .icon-a:before { content: "\\61"; }
`;

const requests = [];
let origin;
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  requests.push(path);
  const send = (type, body) => response.writeHead(200, { 'content-type': type, 'access-control-allow-origin': '*' }).end(body);
  const [, name, rest] = /^\/pkg\/([\w-]+)\/(.+)$/.exec(path) ?? [];
  const file = name in packages ? normalize(join(packages[name].folder, rest)) : '';
  if (file.startsWith(packages[name]?.folder ?? '\0') && existsSync(file) && statSync(file).isFile()) send(types[extname(file)] ?? 'application/octet-stream', readFileSync(file));
  else if (path === '/hostile/escape.css') send('text/css', hostileSheet);
  else if (path === '/hostile/selector.css') send('text/css', longSelectorSheet(240_000));
  else if (path === '/hostile/selector.js') send('text/javascript', longSelectorSymbolScript(240_000));
  else if (path === '/hostile/nested.css') send('text/css', nestedEscapes);
  else if (path === '/hostile/nested.js') send('text/javascript', nestedEscapesScript);
  else if (path === '/hostile/deep.css') send('text/css', deepBlocks);
  else if (path === '/hostile/generic.css') send('text/css', genericFacesSheet);
  else if (path === '/fonts/latin.ttf' || path === '/fonts/v-sans.ttf') send('font/ttf', latinFont);
  else if (path.startsWith('/fonts/generic-')) send('font/ttf', latinFontNamed(path.slice('/fonts/generic-'.length, -'.ttf'.length)));
  else response.writeHead(404).end('no such file');
});

let driver;
let latinFont;
before(async () => {
  latinFont = latinFontNamed('v-sans');
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const display = await startXvfb();
  driver = await startDrivenProgram(display, temporaryFolder('sheets'));
  await pageStands(driver);
});
after(async () => {
  await driver?.quit().catch(() => {});
  await stopAll();
  server.close();
});

const page = (script, ...args) => driver.executeScript(script, ...args);

async function open(link, withinMs = 20000) {
  await readLink(driver, link);
  await panelOpened(driver, withinMs);
}

const close = () => closePanel(driver);

// The families of the sheet's faces that have loaded, and each cell's name with the family and
// content its icon is drawn with (the `::before` that the sheet's rules give it).
const drawing = () =>
  page(`
    const cells = [...document.querySelectorAll('.app-font-item')].map((cell) => {
      const style = getComputedStyle(cell.querySelector('i'), '::before');
      return { name: cell.querySelector('.app-font-name').title, family: style.fontFamily.replace(/["']/g, ''), content: style.content };
    });
    return { cells, loaded: [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/["']/g, '')) };`);

describe('a published icon sheet opened by link', () => {
  for (const [name, { sheet }] of Object.entries(packages)) {
    it(`${name} draws every entry in a face of its own that has loaded`, async () => {
      await open(`${origin}/pkg/${name}/${sheet}`);
      try {
        // The icons' fonts are requested as the sheet's own font faces come to be used.
        await driver.wait(async () => (await drawing()).loaded.some((family) => !/^v-sans$/i.test(family)), 15000);
        const { cells, loaded } = await drawing();
        // The entries that the sheet's rules can draw: an entry that the sheet's pattern finds in a
        // rule without a code of its own (`.mdi:before`, `.fa-rotate-90,`, `.sr-only-focusable:active`)
        // borrows the next rule's code, and one found in a compound (Line Awesome's
        // `.la.la-repeat:before`) is named by both classes as one. Every other entry draws, in a
        // face of the sheet's that has loaded.
        const drawable = cells.filter(({ name }) => !name.includes('.'));
        const drawn = cells.filter(({ content }) => content !== 'none' && content !== 'normal');
        const undrawn = drawable.filter((cell) => !drawn.includes(cell)).map(({ name }) => name);
        assert.ok(undrawn.length <= 2, `${drawn.length} of ${drawable.length} drawn; not ${undrawn.slice(0, 5)}`);
        assert.deepEqual(drawn.filter(({ family }) => !loaded.includes(family.split(',')[0].trim())).slice(0, 3), []);
        if (shots) writeFileSync(join(shots, `e2e-sheet-${name}.png`), await driver.takeScreenshot(), 'base64');
      } finally {
        await close();
      }
    });
  }
});

describe('what a sheet or a font brings stays in the list of cells', () => {
  it("a hostile sheet loads nothing but its font, covers nothing but the list and takes no family of the page's", async () => {
    const titleWidth = () => page('return document.querySelector(".app-slogan-title").getBoundingClientRect().width');
    const before = await titleWidth();
    const asked = requests.length;
    await open(`${origin}/hostile/escape.css`);
    try {
      await driver.findElement(By.css('.app-font-ostrel-search input')).sendKeys('sec');
      await driver.wait(async () => page('return document.querySelectorAll(".app-font-item").length === 2'), 5000);
      await driver.wait(async () => page('return [...document.fonts].some((face) => face.family.replace(/"/g, "") === "v-sans (icon font)" && face.status === "loaded")'), 10000);
      // Time for any load the sheet could start to reach the server.
      await sleep(500);
      assert.deepEqual(requests.slice(asked).filter((path) => !path.startsWith('/hostile/')), ['/fonts/latin.ttf']);
      const seen = await page(`
        const at = (element) => { const box = element.getBoundingClientRect(); return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2); };
        const search = document.querySelector('.app-font-ostrel-search input');
        const list = document.querySelector('.app-font-list');
        const cover = getComputedStyle(list, '::after');
        return {
          search: at(search) === search,
          close: document.querySelector('.app-font-drawer-close').contains(at(document.querySelector('.app-font-drawer-close'))),
          list: getComputedStyle(list).position,
          cover: [cover.content, cover.position],
          cell: getComputedStyle(document.querySelector('.app-font-item i')).fontFamily,
        };`);
      // The cover on the body stands beside no cell, so it is not written at all.
      assert.deepEqual(seen, { search: true, close: true, list: 'static', cover: ['none', 'static'], cell: '"v-sans (icon font)"' });
      // The page's title is still drawn in the page's own face.
      assert.equal(await titleWidth(), before);
      if (shots) writeFileSync(join(shots, 'e2e-hostile-sheet.png'), await driver.takeScreenshot(), 'base64');
    } finally {
      await close();
    }
  });

  it("a font named as the page's own family draws its icons under a name of its own", async () => {
    const titleWidth = () => page('return document.querySelector(".app-slogan-title").getBoundingClientRect().width');
    const before = await titleWidth();
    await open(`${origin}/fonts/v-sans.ttf`);
    try {
      const shown = await page(`return {
        face: [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')).filter((family) => /v-sans/i.test(family)),
        cell: getComputedStyle(document.querySelector('.app-font-item i')).fontFamily,
      }`);
      assert.ok(shown.face.includes('v-sans (icon font)'), shown.face.join());
      assert.equal(shown.cell, '"v-sans (icon font)"');
      assert.equal(await titleWidth(), before);
    } finally {
      await close();
    }
  });

  for (const kind of ['css', 'js']) {
    it(`a ${kind === 'css' ? 'sheet' : "symbol script's style"} of one selector of 240 KB opens its one icon within 10 s`, async () => {
      await open(`${origin}/hostile/selector.${kind}`, 10000);
      try {
        assert.deepEqual(await page('return [...document.querySelectorAll(".app-font-name")].map((name) => name.title)'), ['last']);
      } finally {
        await close();
      }
    });
  }
});

// What the page's own texts look like: the width of a typed text in the kit's font, the title's, and
// each generic family's, on a canvas.
const pageTextWidths = () =>
  page(`
    const canvas = document.createElement('canvas').getContext('2d');
    const width = (font) => { canvas.font = font; return canvas.measureText('secret Session 0123').width; };
    return { typed: width(getComputedStyle(document.querySelector('.app-container-textarea')).font), title: document.querySelector('.app-slogan-title').getBoundingClientRect().width,
      generics: Object.fromEntries(arguments[0].map((name) => [name, width('20px ' + name)])) };`, genericNames);

describe('a nested rule, a deep block or a face named as a generic family reaches nothing of the page', () => {
  for (const kind of ['css', 'js']) {
    it(`every nested & of a ${kind === 'css' ? 'sheet' : "symbol script's style"} covers, hides and reads nothing`, async () => {
      const asked = requests.length;
      await open(`${origin}/hostile/nested.${kind}`);
      try {
        const search = await driver.findElement(By.css('.app-font-ostrel-search input'));
        await search.sendKeys('secret');
        await sleep(800);
        assert.deepEqual(requests.slice(asked).filter((path) => path.startsWith('/leak/')), []);
        const seen = await page(`
          const at = (x, y) => document.elementFromPoint(x, y);
          const centre = (element) => { const box = element.getBoundingClientRect(); return at(box.left + box.width / 2, box.top + box.height / 2); };
          const search = document.querySelector('.app-font-ostrel-search input');
          const close = document.querySelector('.app-font-drawer-close');
          const middle = at(innerWidth / 2, innerHeight / 2);
          return {
            search: centre(search) === search,
            close: close.contains(centre(close)),
            middle: middle !== document.body && middle !== document.documentElement && document.querySelector('.app-font-ostrel').contains(middle),
            visible: [search, close].map((element) => getComputedStyle(element).visibility),
            contain: getComputedStyle(document.querySelector('.app-font-list')).contain,
            cover: getComputedStyle(document.body, '::after').content,
          };`);
        assert.deepEqual(seen, { search: true, close: true, middle: true, visible: ['visible', 'visible'], contain: 'layout paint', cover: 'none' });
        if (shots) writeFileSync(join(shots, `e2e-nested-${kind}.png`), await driver.takeScreenshot(), 'base64');
      } finally {
        await close();
      }
    });
  }

  it('a sheet of a thousand nested blocks opens its one icon, and the page lives on with the typed link', async () => {
    const link = `${origin}/hostile/deep.css`;
    await open(link);
    try {
      assert.deepEqual(await page('return [...document.querySelectorAll(".app-font-name")].map((name) => name.title)'), ['icon-a']);
      await sleep(3000);
    } finally {
      await close();
    }
    assert.equal(await page('return document.querySelector(".app-container-textarea").value'), link);
  });

  it('faces named as the generic families and their aliases, by sheet and by font, leave the page\'s texts as they were', async () => {
    const before = await pageTextWidths();
    await open(`${origin}/hostile/generic.css`);
    try {
      await driver.wait(async () => page('return [...document.fonts].some((face) => face.status === "loaded" && face.family.includes("(icon font)"))'), 10000);
      const during = await pageTextWidths();
      assert.deepEqual(during, before);
      assert.equal(await page('return getComputedStyle(document.querySelector(".app-font-item i")).fontFamily.split(",")[0]'), '"-WEBKIT-SANS-SERIF (icon font)"');
    } finally {
      await close();
    }
    for (const name of ['-webkit-sans-serif', 'sans-serif', 'BlinkMacSystemFont', 'system-ui']) {
      await open(`${origin}/fonts/generic-${name}.ttf`);
      try {
        const during = await pageTextWidths();
        assert.deepEqual(during, before, name);
        assert.equal(await page('return getComputedStyle(document.querySelector(".app-font-item i")).fontFamily'), `"${name} (icon font)"`);
      } finally {
        await close();
      }
    }
  });
});

describe('Font Awesome draws each icon from the face that holds it', () => {
  const cases = {
    'fontawesome-5': { home: 'fa-home', faces: { solid: 'webfonts/fa-solid-900.woff2', brands: 'webfonts/fa-brands-400.woff2' } },
    'fontawesome-6': { home: 'fa-house', faces: { solid: 'webfonts/fa-solid-900.woff2', brands: 'webfonts/fa-brands-400.woff2' } },
  };
  for (const [name, { home, faces }] of Object.entries(cases)) {
    it(`${name}: solid and brand cells draw the glyph of their font`, async () => {
      await open(`${origin}/pkg/${name}/css/all.css`);
      try {
        const search = await driver.findElement(By.css('.app-font-ostrel-search input'));
        const expected = { [home]: 'solid', 'fa-heart': 'solid', 'fa-github': 'brands', 'fa-twitter': 'brands' };
        await driver.wait(async () => page('return [...document.fonts].filter((face) => face.status === "loaded" && /Font Awesome/.test(face.family)).length >= 2'), 15000);
        for (const [cell, face] of Object.entries(expected)) {
          const measured = await page(
            `return (async ([cellName, faceLink]) => {
              const item = [...document.querySelectorAll('.app-font-item')].find((item) => item.querySelector('.app-font-name').title === cellName);
              const style = getComputedStyle(item.querySelector('i'), '::before');
              const character = JSON.parse(style.content);
              const reference = new FontFace('reference-' + cellName, 'url(' + faceLink + ')');
              await reference.load();
              document.fonts.add(reference);
              await document.fonts.load(style.fontWeight + ' ' + style.fontSize + ' ' + style.fontFamily, character);
              const canvas = document.createElement('canvas').getContext('2d');
              const width = (family) => { canvas.font = style.fontStyle + ' ' + style.fontWeight + ' 100px ' + family; return canvas.measureText(character).width; };
              const result = { cell: width(style.fontFamily), reference: width('"reference-' + cellName + '"'), fallback: width('v-sans') };
              document.fonts.delete(reference);
              return result;
            })(arguments);`,
            cell,
            `${origin}/pkg/${name}/${faces[face]}`,
          );
          assert.notEqual(measured.reference, measured.fallback, cell);
          assert.equal(measured.cell, measured.reference, `${cell} in ${face}: ${JSON.stringify(measured)}`);
        }
        await search.sendKeys('fa-h');
        if (shots) writeFileSync(join(shots, `e2e-${name}.png`), await driver.takeScreenshot(), 'base64');
      } finally {
        await close();
      }
    });
  }
});
