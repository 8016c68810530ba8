// Times the icon grid in the real program. Both sides run in the one web view, one after the
// other in every round (the order swapped each round), after one untimed round of each:
//   open: glyphlens from the click on "解析链接" to the first frame after the full grid is in the
//         document (this includes the read: fetch through the shell, font parsing, data URL);
//         bare: from the start of building the same 7,430 cells, with the same classes and style
//         rules, to the first frame after them. The difference is what glyphlens adds.
//   search: one keystroke in the search box to the first frame after the narrowed grid; bare:
//         taking the full grid away, filtering the same names, building the cells with their
//         marks, to the first frame.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { By } from '../../tests/e2e/node_modules/selenium-webdriver/index.js';
import { pageStands, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';
import { closeGrid, frameAfter, keystroke, median, openGrid } from './frames.mjs';

const rounds = Number(process.argv[2] ?? 5);
const font = join(import.meta.dirname, '..', '..', 'web', 'node_modules', '@mdi', 'font', 'fonts', 'materialdesignicons-webfont.woff');
const server = createServer((request, response) => response.writeHead(200, { 'content-type': 'font/woff' }).end(readFileSync(font)));
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const link = `http://127.0.0.1:${server.address().port}/materialdesignicons-webfont.woff`;

const bareBuild = `
  const [cells, keyword] = arguments;
  const done = arguments[arguments.length - 1];
  // A keystroke takes the grid it narrows out of the document as well: that is timed too.
  const start = performance.now();
  document.getElementById('bare')?.remove();
  const host = document.createElement('section');
  host.id = 'bare';
  host.style.cssText = 'position:fixed;inset:180px 0 0;overflow:auto;z-index:2000;background:#fafbfc';
  const root = document.createElement('section');
  root.className = 'app-font-ostrel';
  const list = document.createElement('ul');
  list.className = 'app-font-list';
  for (const [name, text] of cells) {
    if (keyword !== '' && !name.includes(keyword)) continue;
    const item = document.createElement('li');
    item.className = 'app-font-item';
    const section = document.createElement('section');
    section.className = 'app-font-icon';
    const icon = document.createElement('i');
    icon.className = 'app-font-iconfont iconfont ' + name;
    icon.textContent = text;
    section.append(icon);
    const p = document.createElement('p');
    p.className = 'app-font-name';
    p.title = name;
    const span = document.createElement('span');
    const lower = name.toLowerCase(), word = keyword.toLowerCase();
    let at = 0;
    for (let found = word ? lower.indexOf(word) : -1; found !== -1; found = lower.indexOf(word, at)) {
      if (found > at) { const plain = document.createElement('span'); plain.textContent = name.slice(at, found); span.append(plain); }
      const mark = document.createElement('mark'); mark.textContent = name.slice(found, found + word.length); span.append(mark);
      at = found + word.length;
    }
    if (at < name.length) { const plain = document.createElement('span'); plain.textContent = name.slice(at); span.append(plain); }
    p.append(span);
    item.append(section, p);
    list.append(item);
  }
  root.append(list);
  host.append(root);
  document.body.append(host);
  window.__frameAfter(start, () => true).then(done);`;

const display = await startXvfb();
const driver = await startDrivenProgram(display, temporaryFolder('bench'));
try {
  await pageStands(driver);
  await driver.executeScript(frameAfter);
  const textarea = driver.findElement(By.css('.app-container-textarea'));
  await textarea.sendKeys(link);

  const openApp = () => openGrid(driver);
  const closeApp = () => closeGrid(driver);
  const keystrokeApp = (keyword) => keystroke(driver, keyword);

  // The cells of the bare page, with the font style text, from glyphlens's own first read.
  await openApp();
  const cells = await driver.executeScript(`
    const style = document.createElement('style');
    style.textContent = document.querySelector('.app-font-ostrel > style')?.textContent ?? '';
    document.head.append(style);
    return [...document.querySelectorAll('.app-font-item')].map((item) => [item.querySelector('.app-font-name').title, item.querySelector('i').textContent]);`);
  await closeApp();

  const times = { openApp: [], openBare: [], searchApp: [], searchBare: [] };
  const app = async () => {
    const open = await openApp();
    const search = await keystrokeApp('a');
    await closeApp();
    return [open, search];
  };
  const bare = async () => {
    const open = await driver.executeAsyncScript(bareBuild, cells, '');
    const search = await driver.executeAsyncScript(bareBuild, cells, 'a');
    await driver.executeScript('document.getElementById("bare")?.remove()');
    return [open, search];
  };
  // Round 0 warms both sides up and is not counted; the order swaps every round.
  for (let round = 0; round <= rounds; round += 1) {
    const [first, second] = round % 2 ? [bare, app] : [app, bare];
    const results = [await first(), await second()];
    const [[openApp_, searchApp_], [openBare_, searchBare_]] = round % 2 ? [results[1], results[0]] : results;
    if (round === 0) continue;
    times.openApp.push(openApp_);
    times.searchApp.push(searchApp_);
    times.openBare.push(openBare_);
    times.searchBare.push(searchBare_);
    console.log(`round ${round}: click to grid ${openApp_.toFixed(0)} ms, bare ${openBare_.toFixed(0)} ms; keystroke ${searchApp_.toFixed(0)} ms, bare ${searchBare_.toFixed(0)} ms`);
  }
  const ratio = (a, b) => (median(a) / median(b)).toFixed(2);
  console.log(`\nclick to drawn grid: glyphlens ${median(times.openApp).toFixed(0)} ms, bare ${median(times.openBare).toFixed(0)} ms, ratio ${ratio(times.openApp, times.openBare)} (target <= 1.2)`);
  console.log(`keystroke to repainted grid: glyphlens ${median(times.searchApp).toFixed(0)} ms, bare ${median(times.searchBare).toFixed(0)} ms, ratio ${ratio(times.searchApp, times.searchBare)} (target <= 1.2)`);
} finally {
  await driver.quit().catch(() => {});
  await stopAll();
  server.close();
}
