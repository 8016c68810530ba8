// The icon browser in the real program: real icon resources from Debian and npm, picked as local
// files, dropped from outside or served by a loopback server, each opening the sliding panel.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { findWindow, pageStands, panelOpened, readLink, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder, x11Window } from './harness.mjs';

const repository = new URL('../../', import.meta.url).pathname;
const npm = join(repository, 'web', 'node_modules');
const awesome = '/usr/share/fonts-font-awesome';
const ttfFile = `${awesome}/fonts/fontawesome-webfont.ttf`;
const woffFile = `${awesome}/fonts/fontawesome-webfont.woff`;
const cssFile = `${awesome}/css/font-awesome.css`;
const shots = process.env.GLYPHLENS_BUILD;

// Our reader's listing rules applied by fontTools to the raw tables: the names the panel must show.
const listedNames = (path) =>
  JSON.parse(execFileSync('/usr/bin/python3', [join(repository, 'web/reader/font/reference/list-font.py'), path], { encoding: 'utf8', maxBuffer: 1 << 26 })).fonts.map((font) => font.name);
const sheetEntries = (text) => text.match(/content: "\\[^"]+";/g).length;

// A symbol script as such scripts are published: the sprite in a quoted string and a few lines
// that would put it into a page. Made from bootstrap-icons' own SVG files.
function symbolScript(count, extra = '') {
  const folder = join(npm, 'bootstrap-icons', 'icons');
  const files = readdirSync(folder).filter((name) => name.endsWith('.svg')).sort().slice(0, count);
  const ids = files.map((file) => `bi-${file.slice(0, -4)}`);
  const symbols = files.map((file, index) => {
    const svg = readFileSync(join(folder, file), 'utf8');
    const inner = svg.replace(/^[\s\S]*?<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '').replace(/\s*\n\s*/g, '');
    return `<symbol id="${ids[index]}" viewBox="0 0 16 16">${inner}</symbol>`;
  });
  const sprite = `<svg>${extra}${symbols.join('')}</svg>`.replace(/'/g, "\\'");
  return { ids, text: `window._sprite='${sprite}';\n(function(){var d=document.createElement('div');d.innerHTML=window._sprite;document.body.appendChild(d);})();\n` };
}

const requests = [];
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://127.0.0.1').pathname;
  requests.push(path);
  const send = (type, body) => response.writeHead(200, { 'content-type': type, 'access-control-allow-origin': '*' }).end(body);
  if (path === '/fonts/icons.woff') send('font/woff', readFileSync(woffFile));
  // The same font with another minor version in its header: bytes, and so a data URL, that no
  // earlier read of this run has made, as a resource read for the first time has.
  else if (path === '/fonts/unseen.woff') send('font/woff', Buffer.from(readFileSync(woffFile)).fill(0x07, 22, 24));
  else if (path === '/css/icons.css') send('text/css', readFileSync(cssFile));
  else if (path === '/js/icons.js') send('text/javascript', symbolScript(40).text);
  else response.writeHead(404).end('no such file');
});

let display;
let driver;
let base;
let folder;
before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  display = await startXvfb();
  folder = temporaryFolder('gallery');
  driver = await startDrivenProgram(display, folder);
  await pageStands(driver);
});
after(async () => {
  await driver?.quit().catch(() => {});
  await stopAll();
  server.close();
});

const page = (script, ...args) => driver.executeScript(script, ...args);
const buttonTexts = () => page('return [...document.querySelectorAll(".app-container-button")].map((b) => [b.textContent, b.disabled])');

async function pickFile(path) {
  await driver.findElement(By.css('.app-container-upload input[type="file"]')).sendKeys(path);
  await driver.wait(async () => (await page('return document.querySelector(".app-container-upload-name")?.textContent')) !== undefined, 5000);
  await driver.findElement(By.css('.app-container-box:first-child .app-container-button')).click();
}

async function clearPick() {
  await driver.findElement(By.css('.app-container-upload-close')).click();
}

// The open panel once its motion has ended: what it shows and how it is laid out.
async function openPanel() {
  await panelOpened(driver);
  await sleep(200);
  return page(`
    const items = [...document.querySelectorAll('.app-font-item')];
    // An icon font's glyph is an inline element sized by its font; a symbol a 36 x 36 box.
    const element = document.querySelector('.app-font-item:nth-child(2) .app-font-iconfont');
    const icon = element?.getBoundingClientRect();
    const firstRow = items.filter((item) => item.offsetTop === items[0].offsetTop).length;
    return {
      count: items.length,
      names: items.map((item) => item.querySelector('.app-font-name').title),
      perRow: firstRow,
      icon: icon ? (element.localName === 'svg' ? [Math.round(icon.width), Math.round(icon.height)] : getComputedStyle(element).fontSize) : null,
      glyphWidth: icon ? Math.round(icon.width) : 0,
      style: document.querySelector('.app-font-ostrel > style') !== null,
      sprite: document.querySelectorAll('#iconfont symbol').length,
      empty: document.querySelector('.app-font-empty .ant-empty-description')?.textContent ?? null,
    };`);
}

async function closedCompletely() {
  await driver.wait(async () => page('return document.querySelector(".ant-drawer") === null'), 5000);
  return page('return [document.getElementById("iconfont"), document.querySelector(".app-font-ostrel style"), document.querySelector(".app-font-drawer")]');
}

async function closeByControl() {
  await driver.findElement(By.css('.app-font-drawer-close')).click();
}

describe('the icon browser', () => {
  it('starts with both buttons disabled, asking for a file and an address', async () => {
    assert.deepEqual(await buttonTexts(), [
      ['请添加文件', true],
      ['请输入地址', true],
    ]);
    writeFileSync(join(shots, 'e2e-start.png'), await driver.takeScreenshot(), 'base64');
  });

  it('keeps a hint wider than its button inside the button, wrapped and whole', async () => {
    const textarea = driver.findElement(By.css('.app-container-textarea'));
    await textarea.sendKeys('example');
    const hint = await page(`
      const button = document.querySelector('.app-container-box:nth-child(2) .app-container-button');
      const label = button.querySelector('span');
      const [outer, inner] = [button.getBoundingClientRect(), label.getBoundingClientRect()];
      return {
        text: button.textContent,
        inside: inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom,
        whole: label.scrollWidth <= label.clientWidth,
        lines: Math.round(inner.height / parseFloat(getComputedStyle(label).lineHeight)),
      };`);
    assert.deepEqual(hint, { text: '请输入正确的地址，如:http(s)://example.com/path/icons.css', inside: true, whole: true, lines: 2 });
    writeFileSync(join(shots, 'e2e-hint.png'), await driver.takeScreenshot(), 'base64');
    await textarea.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
  });

  it('opens a local TrueType font with every icon drawn at 36 px, eight to a row, and a search narrows and marks', async () => {
    const names = listedNames(ttfFile);
    await pickFile(ttfFile);
    const shown = await openPanel();
    assert.deepEqual(
      { ...shown, names: shown.names.length, glyphWidth: shown.glyphWidth > 20 },
      { count: names.length, names: names.length, perRow: 8, icon: '36px', glyphWidth: true, style: true, sprite: 0, empty: null },
    );
    assert.deepEqual(shown.names, names);
    // The kit's look comes from the page's style sheet: the first opening generated no style of the kit's.
    assert.deepEqual(await page(`return [
      document.querySelectorAll('style[data-css-hash], style[data-token-hash]').length,
      getComputedStyle(document.querySelector('.app-font-drawer .ant-drawer-mask')).backgroundColor,
    ]`), [0, 'rgba(0, 0, 0, 0.45)']);
    // The glyphs are drawn in the loaded font, not in a fallback font.
    assert.equal(await page('return [...document.fonts].some((face) => face.status === "loaded" && /awesome/i.test(face.family))'), true);
    writeFileSync(join(shots, 'e2e-font.png'), await driver.takeScreenshot(), 'base64');

    await driver.findElement(By.css('.app-font-ostrel-search input')).sendKeys('arrow');
    await driver.wait(async () => (await page('return document.querySelectorAll(".app-font-item").length')) < names.length, 5000);
    assert.equal(await page('return document.querySelector(".app-font-ostrel-search .ant-input-clear-icon").getAttribute("aria-label")'), '清除');
    const searched = await page(`return [...document.querySelectorAll('.app-font-item .app-font-name')].map((name) => [name.title, [...name.querySelectorAll('mark')].map((mark) => mark.textContent)])`);
    assert.deepEqual(searched.map(([name]) => name), names.filter((name) => name.includes('arrow')));
    assert.ok(searched.every(([, marks]) => marks.length > 0 && marks.every((mark) => mark.toLowerCase() === 'arrow')));
    writeFileSync(join(shots, 'e2e-search.png'), await driver.takeScreenshot(), 'base64');

    await driver.actions().sendKeys(Key.ESCAPE).perform();
    assert.deepEqual(await closedCompletely(), [null, null, null]);
    await clearPick();
  });

  it('opens a symbol script picked from disk, whose sprite runs nothing and loads nothing while its symbols draw', async () => {
    const hostile = `<script>window.ran = "script"</script><rect onload="window.ran = 'attribute'" width="1" height="1"/>` +
      `<a id="trap" href="#bi-alarm"><animate attributeName="href" to="javascript:window.ran='animation'" begin="0s" fill="freeze"/><text>x</text></a>` +
      `<image href="${base}/tracker.png" width="1" height="1"/><use href="${base}/outside.svg#a"/>`;
    const { ids, text } = symbolScript(20, hostile);
    const path = join(folder, 'icons.js');
    writeFileSync(path, text);
    const before = requests.length;
    await pickFile(path);
    const shown = await openPanel();
    assert.deepEqual([shown.count, shown.names, shown.sprite, shown.style], [ids.length, ids, ids.length, false]);
    await driver.executeScript('document.getElementById("iconfont")?.querySelector("a")?.dispatchEvent(new MouseEvent("click", { bubbles: true }))');
    await sleep(500);
    const drawn = await page(`return [...document.querySelectorAll('.app-font-item use')].filter((use) => use.getBoundingClientRect().width > 0).length`);
    assert.equal(drawn, ids.length);
    assert.equal(await page('return window.ran ?? null'), null);
    // The link kept its own fragment target: the page stayed, only its fragment changed.
    assert.equal(await page('return location.origin + location.pathname + location.hash'), 'glyphlens://localhost/#bi-alarm');
    assert.deepEqual(requests.slice(before), []);
    await page('history.replaceState(null, "", "/")');

    // The mask lies over the top 180 px of the window.
    await driver.actions().move({ x: 300, y: 60 }).click().perform();
    assert.deepEqual(await closedCompletely(), [null, null, null]);
    await clearPick();
  });

  it('opens the empty state for a font that fails to read, with its toast above the mask', async () => {
    const path = join(folder, 'broken.ttf');
    writeFileSync(path, 'not a font at all');
    await pickFile(path);
    const shown = await openPanel();
    assert.deepEqual([shown.count, shown.empty, shown.style], [0, '暂无数据', false]);
    const toast = await page(`
      const notice = [...document.querySelectorAll('.ant-message-notice')].find((n) => n.textContent === '加载字体文件失败');
      if (!notice) return null;
      const layer = notice.closest('.ant-message');
      const icon = notice.querySelector('.anticon-close-circle');
      const text = notice.querySelector('.ant-message-notice-title');
      const box = (element) => element.getBoundingClientRect();
      const style = (element) => getComputedStyle(element);
      const top = document.elementFromPoint(box(text).left + box(text).width / 2, box(text).top + box(text).height / 2);
      return {
        onTop: notice.contains(top),
        inRoot: document.getElementById('root').contains(notice),
        layer: [Math.round(box(layer).top), style(layer).zIndex],
        box: [Math.round(box(notice).top), style(notice).borderRadius, style(notice).padding, style(notice).boxShadow],
        text: [style(text).fontSize, style(text).color],
        icon: [Math.round(box(icon).width), style(icon).color, Math.round(box(text).left - box(icon).right)],
        empty: document.querySelector('.app-font-empty .ant-empty-image title')?.textContent,
      };`);
    // The layer 92 px from the top, over the mask that covers the top 180 px; its first toast 100 px down.
    assert.deepEqual(toast, {
      onTop: true,
      inRoot: true,
      layer: [92, '1010'],
      box: [100, '2px', '10px 16px', 'rgba(0, 0, 0, 0.12) 0px 3px 6px -4px, rgba(0, 0, 0, 0.08) 0px 6px 16px 0px, rgba(0, 0, 0, 0.05) 0px 9px 28px 8px'],
      text: ['14px', 'rgba(0, 0, 0, 0.85)'],
      icon: [16, 'rgb(255, 77, 79)', 8],
      empty: '暂无数据',
    });
    writeFileSync(join(shots, 'e2e-toast.png'), await driver.takeScreenshot(), 'base64');
    await closeByControl();
    assert.deepEqual(await closedCompletely(), [null, null, null]);
    await clearPick();
  });

  it('opens a TrueType font dropped on the drag area from outside, and a drop beside it changes nothing', async () => {
    const window = await findWindow(display, 'glyphlens');
    const area = await page('const r = document.querySelector(".ant-upload-drag").getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]');
    const beside = await page('const r = document.querySelector(".app-slogan-title").getBoundingClientRect(); return [Math.round(r.left + 10), Math.round(r.top + 10)]');
    await x11Window(display, 'drop', window.id, String(window.x + beside[0]), String(window.y + beside[1]), pathToFileURL(ttfFile).href);
    await sleep(1000);
    assert.deepEqual(await page('return [location.href, document.querySelector(".ant-drawer, .app-container-upload-file")]'), ['glyphlens://localhost/', null]);

    assert.equal(await x11Window(display, 'drop', window.id, String(window.x + area[0]), String(window.y + area[1]), pathToFileURL(ttfFile).href), 'accepted');
    await driver.wait(async () => (await page('return document.querySelector(".app-container-upload-name")?.textContent')) === 'fontawesome-webfont.ttf', 10000);
    await driver.findElement(By.css('.app-container-box:first-child .app-container-button')).click();
    const shown = await openPanel();
    assert.equal(shown.count, listedNames(ttfFile).length);
    // One drop, one pick: no second read came of it.
    assert.equal(await page('return document.querySelectorAll(".app-container-upload-file").length'), 1);
    await closeByControl();
    await closedCompletely();
    await clearPick();
  });

  it('opens a font not drawn before with the font loaded by the time its grid is first laid out', async () => {
    // Without that, the engine lays every cell out again when the font arrives.
    await page(`
      window.__facesAtFirstLayout = null;
      const observer = new MutationObserver(() => {
        // The panel's own cells, not those of the page's warm-up, which stands inert.
        if (![...document.querySelectorAll('.app-font-item')].some((item) => item.closest('[inert]') === null)) return;
        observer.disconnect();
        void document.body.offsetHeight;
        window.__facesAtFirstLayout = [...document.fonts].filter((face) => face.family.replace(/"/g, '') === 'FontAwesome').map((face) => face.status);
      });
      observer.observe(document.body, { childList: true, subtree: true });`);
    await readLink(driver, `${base}/fonts/unseen.woff`);
    const shown = await openPanel();
    try {
      assert.deepEqual([shown.count, await page('return window.__facesAtFirstLayout')], [listedNames(woffFile).length, ['loaded']]);
    } finally {
      await closeByControl();
      await closedCompletely();
    }
  });

  for (const [kind, link, expected, style] of [
    ['a WOFF font', '/fonts/icons.woff', () => listedNames(woffFile).length, true],
    ['a style sheet', '/css/icons.css', () => sheetEntries(readFileSync(cssFile, 'utf8')), true],
    ['a symbol script', '/js/icons.js', () => 40, false],
  ]) {
    it(`opens ${kind} from an online link`, async () => {
      await readLink(driver, base + link);
      const shown = await openPanel();
      try {
        assert.deepEqual([shown.count, shown.perRow, shown.icon, shown.style], [expected(), 8, style ? '36px' : [36, 36], style]);
      } finally {
        await closeByControl();
        assert.deepEqual(await closedCompletely(), [null, null, null]);
      }
    });
  }
});
