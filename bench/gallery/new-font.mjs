// Times the opening of a 7,430-icon font that no earlier read has made against the opening of the
// same font read again, in the real program: @mdi/font's WOFF served from loopback, in alternate
// rounds with another minor version in its header (other bytes, so another data URL, which the
// engine has to load as a new font) or as served the round before. Click on "解析链接" to the first
// frame after the full grid is in the document. Nothing in it asserts a time.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { By } from '../../tests/e2e/node_modules/selenium-webdriver/index.js';
import { pageStands, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';
import { closeGrid, frameAfter, median, openGrid } from './frames.mjs';

const rounds = Number(process.argv[2] ?? 5);
const font = readFileSync(join(import.meta.dirname, '..', '..', 'web', 'node_modules', '@mdi', 'font', 'fonts', 'materialdesignicons-webfont.woff'));
let version = 0;
const server = createServer((request, response) => {
  const bytes = Buffer.from(font);
  bytes.writeUInt16BE(version, 22);
  response.writeHead(200, { 'content-type': 'font/woff' }).end(bytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const link = `http://127.0.0.1:${server.address().port}/materialdesignicons-webfont.woff`;

const display = await startXvfb();
const driver = await startDrivenProgram(display, temporaryFolder('bench'));
try {
  await pageStands(driver);
  await driver.executeScript(frameAfter);
  await driver.findElement(By.css('.app-container-textarea')).sendKeys(link);
  const open = async () => {
    const time = await openGrid(driver);
    await closeGrid(driver);
    await sleep(300);
    return time;
  };
  const times = { fresh: [], again: [] };
  // Round 0 warms up and is not counted.
  for (let round = 0; round <= rounds; round += 1) {
    version += 1;
    const fresh = await open();
    const again = await open();
    if (round === 0) continue;
    times.fresh.push(fresh);
    times.again.push(again);
    console.log(`round ${round}: a font not read before ${fresh.toFixed(0)} ms, the same font again ${again.toFixed(0)} ms`);
  }
  console.log(`\nclick to drawn grid: a font not read before ${median(times.fresh).toFixed(0)} ms, the same font again ${median(times.again).toFixed(0)} ms, ratio ${(median(times.fresh) / median(times.again)).toFixed(2)}`);
} finally {
  await driver.quit().catch(() => {});
  await stopAll();
  server.close();
}
