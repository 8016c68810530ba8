// Style sheets and fonts opened by link in the real program, as they are hosted and as a hostile
// host makes them: a sheet's fonts load from where the sheet names them, and a resource made to
// stall the reader opens its panel, or its toast, in a few seconds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { dotsSheet, sharedZerosWoff } from './hostileResources.mjs';
import { closePanel, pageStands, panelOpened, readLink, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from './harness.mjs';

const repository = new URL('../../', import.meta.url).pathname;
const font = readFileSync(join(repository, 'web/node_modules/bootstrap-icons/font/fonts/bootstrap-icons.woff'));
const hostileWoff = sharedZerosWoff();
const hostileSheet = dotsSheet();

// A sheet of the iconfont layout, its font named by `fontLink`, under a family of its own.
const iconfontSheet = (family, fontLink) => `@font-face {
  font-family: "${family}";
  src: url(${fontLink}) format("woff");
}

.iconfont {
  font-family: "${family}" !important;
  font-size: 16px;
  font-style: normal;
}

.icon-alarm:before {
  content: "\\f102";
}

.icon-award:before {
  content: "\\f154";
}
`;

// Each sheet names the same font in one of the forms hosted sheets use: as the sheet says it, and
// as the page must hold it.
const host = () => new URL(origin).host;
const fontLinks = {
  absolute: { inSheet: () => `"${origin}/pkg/fonts/absolute.woff"`, inPage: () => `"${origin}/pkg/fonts/absolute.woff"` },
  protocol: { inSheet: () => `'//${host()}/pkg/fonts/protocol.woff?v=1#iefix'`, inPage: () => `'${origin}/pkg/fonts/protocol.woff?v=1#iefix'` },
  relative: { inSheet: () => '../fonts/relative.woff', inPage: () => `${origin}/pkg/fonts/relative.woff` },
  root: { inSheet: () => '"/pkg/fonts/root.woff"', inPage: () => `"${origin}/pkg/fonts/root.woff"` },
};

const requests = [];
let origin;
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://127.0.0.1').pathname;
  requests.push(path);
  // As hosts of web fonts answer (WebKitGTK loads a font from another origin without it too).
  const send = (type, body) => response.writeHead(200, { 'content-type': type, 'access-control-allow-origin': '*' }).end(body);
  const sheet = /^\/pkg\/css\/(\w+)\.css$/.exec(path)?.[1];
  if (sheet !== undefined && sheet in fontLinks) send('text/css', iconfontSheet(`sheet-${sheet}`, fontLinks[sheet].inSheet()));
  else if (/^\/pkg\/fonts\/\w+\.woff$/.test(path)) send('font/woff', font);
  else if (path === '/hostile/dots.css') send('text/css', hostileSheet);
  else if (path === '/hostile/zeros.woff') send('font/woff', hostileWoff);
  else response.writeHead(404).end('no such file');
});

let driver;
before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const display = await startXvfb();
  driver = await startDrivenProgram(display, temporaryFolder('resources'));
  await pageStands(driver);
});
after(async () => {
  await driver?.quit().catch(() => {});
  await stopAll();
  server.close();
});

const page = (script) => driver.executeScript(script);

/** Types the link as a user does, asks for it, and waits `withinMs` for the panel to show its content. */
async function open(link, withinMs) {
  await readLink(driver, link);
  await panelOpened(driver, withinMs);
  return page(`return {
    names: [...document.querySelectorAll('.app-font-item .app-font-name')].map((name) => name.title),
    styles: [...document.querySelectorAll('.app-font-ostrel > style')].map((style) => style.textContent),
    toasts: [...document.querySelectorAll('.ant-message-notice')].map((notice) => notice.textContent),
  }`);
}

const close = () => closePanel(driver);

describe('a style sheet opened by link', () => {
  for (const kind of Object.keys(fontLinks)) {
    it(`draws its glyphs in the font named by a link of the ${kind} form`, async () => {
      const before = requests.length;
      const shown = await open(`${origin}/pkg/css/${kind}.css`, 10000);
      try {
        // The entries as the reader's pattern finds them in the sheet served: a link to an address
        // with a port makes an entry of its own ("0.0.1"), which takes the first rule's code.
        const served = iconfontSheet(`sheet-${kind}`, fontLinks[kind].inSheet());
        assert.deepEqual(shown.names, Array.from(served.matchAll(/\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi), ([, name]) => name));
        assert.ok(shown.names.includes('icon-award'));
        // One style element: the sheet's font named where the sheet was served from, and its rules
        // for the list of cells only.
        assert.equal(shown.styles.length, 1);
        const [fontFace, ...rules] = shown.styles[0].split('\n');
        assert.ok(fontFace.startsWith('@font-face {') && fontFace.includes(`url("${fontLinks[kind].inPage().replace(/^["']|["']$/g, '')}")`), fontFace);
        assert.deepEqual(rules.filter((rule) => !rule.startsWith(':where(ul.app-font-list) .')), []);
        // Under a name of its own, as every face a sheet brings.
        await driver.wait(async () => page(`return [...document.fonts].some((face) => face.family.replace(/"/g, '') === 'sheet-${kind} (icon font)' && face.status === 'loaded')`), 10000);
        assert.deepEqual(requests.slice(before), [`/pkg/css/${kind}.css`, `/pkg/fonts/${kind}.woff`]);
      } finally {
        await close();
      }
    });
  }
});

describe('a resource made to stall the reader', () => {
  it('a sheet of 300,000 dots before its one entry opens within 10 s', async () => {
    const shown = await open(`${origin}/hostile/dots.css`, 10000);
    assert.deepEqual([shown.names, shown.toasts], [['last'], []]);
    await close();
  });

  it('a WOFF whose tables share one stream of zeros ends with the font toast within 10 s', async () => {
    const shown = await open(`${origin}/hostile/zeros.woff`, 10000);
    assert.deepEqual([shown.names, shown.styles, shown.toasts], [[], [], ['加载字体文件失败']]);
    await close();
  });
});
