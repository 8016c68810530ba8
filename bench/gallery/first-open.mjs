// Times the first read after start against the warm reads of the same small resource, in the real
// program: a font of five icons served from loopback, read through the online link. The font is
// cut from Debian's Font Awesome, so it shares no bytes with the sample font of the page's warm-up. Every start
// is a fresh program with a data home of its own; one start reads the font once cold, then
// WARM times more, and the ratio compares the first read with the median warm one of that start.
//   icons: from the click on "解析链接" to the first frame with every icon in the document;
//   open:  from the click to the first frame after the panel's opening motion has ended.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { By } from '../../tests/e2e/node_modules/selenium-webdriver/index.js';
import { pageStands, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';
import { frameAfter, median } from './frames.mjs';

const starts = Number(process.argv[2] ?? 5);
const warm = 5;
const fonts = temporaryFolder('bench-fonts');
const fontPath = join(fonts, 'five.ttf');
execFileSync('/usr/bin/python3', ['-m', 'fontTools.subset', '/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf', '--unicodes=U+F000-F004', '--glyph-names', `--output-file=${fontPath}`], { stdio: 'ignore' });
const font = readFileSync(fontPath);
const icons = 5;
const server = createServer((request, response) => response.writeHead(200, { 'content-type': 'font/ttf' }).end(font));
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const link = `http://127.0.0.1:${server.address().port}/five.ttf`;

const openScript = `
  const [icons] = arguments;
  const done = arguments[arguments.length - 1];
  const start = performance.now();
  document.querySelector('.app-container-box:nth-child(2) .app-container-button').click();
  const drawn = window.__frameAfter(start, () => document.querySelectorAll('.app-font-item').length === icons);
  const standing = window.__frameAfter(start, () => {
    const wrapper = document.querySelector('.app-font-drawer .ant-drawer-content-wrapper');
    return wrapper !== null && !/motion/.test(wrapper.className);
  });
  Promise.all([drawn, standing]).then(done);`;

const display = await startXvfb();
const firsts = { icons: [], open: [] };
const warms = { icons: [], open: [] };
const ratios = { icons: [], open: [] };
try {
  for (let run = 1; run <= starts; run += 1) {
    const driver = await startDrivenProgram(display, temporaryFolder('bench-first'));
    try {
      await pageStands(driver);
      await driver.executeScript(frameAfter);
      await driver.findElement(By.css('.app-container-textarea')).sendKeys(link);
      // A user reads the page and types a link before the first click.
      await sleep(1000);
      const open = async () => {
        const [drawn, standing] = await driver.executeAsyncScript(openScript, icons);
        await driver.executeScript('document.querySelector(".app-font-drawer-close").click()');
        await driver.wait(async () => driver.executeScript('return document.querySelector(".ant-drawer") === null'), 5000);
        return { icons: drawn, open: standing };
      };
      const first = await open();
      const later = [];
      for (let read = 0; read < warm; read += 1) later.push(await open());
      const line = [];
      for (const key of ['icons', 'open']) {
        const warmMedian = median(later.map((times) => times[key]));
        firsts[key].push(first[key]);
        warms[key].push(warmMedian);
        ratios[key].push(first[key] / warmMedian);
        line.push(`${key} first ${first[key].toFixed(0)} ms, warm ${warmMedian.toFixed(0)} ms (${(first[key] / warmMedian).toFixed(2)})`);
      }
      console.log(`start ${run}: ${line.join('; ')}`);
    } finally {
      await driver.quit().catch(() => {});
    }
  }
  console.log();
  for (const [key, text] of [['icons', 'click to drawn icons'], ['open', 'click to panel standing open']]) {
    console.log(`${text}: first ${median(firsts[key]).toFixed(0)} ms, warm ${median(warms[key]).toFixed(0)} ms, ratio ${(median(firsts[key]) / median(warms[key])).toFixed(2)} (median of the starts' ratios ${median(ratios[key]).toFixed(2)}; target <= 1.3)`);
  }
} finally {
  await stopAll();
  server.close();
}
