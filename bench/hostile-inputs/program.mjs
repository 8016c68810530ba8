// Times the open of each hostile input in the real program against a real resource of about its
// size, both served from loopback and opened by link in the one web view: from the click on
// "解析链接" to the first frame after the panel holds the read's content (the grid, or the empty
// block of a failed read). Round 0 warms both up and is not counted; the order swaps every round.
// Prints each round, the medians and the ratios hostile / real; it asserts nothing.
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { By, Key } from '../../tests/e2e/node_modules/selenium-webdriver/index.js';
import { pageStands, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';
import { commentedSheet, dotsSheet, longSelectorSheet, longSelectorSymbolScript, manyRulesSheet, multiplyingSymbolScript, nestedAmpersandSheet, sharedZerosWoff } from '../../tests/e2e/hostileResources.mjs';

const rounds = Number(process.argv[2] ?? 5);
const npm = join(import.meta.dirname, '..', '..', 'web', 'node_modules');

// A real symbol script of about `size` characters: bootstrap-icons' own SVGs as symbols, in a
// quoted string as such scripts carry their sprite.
function bootstrapSymbolScript(size) {
  const folder = join(npm, 'bootstrap-icons', 'icons');
  const symbols = [];
  for (const file of readdirSync(folder).filter((name) => name.endsWith('.svg')).sort()) {
    const inner = readFileSync(join(folder, file), 'utf8').replace(/^[\s\S]*?<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '').replace(/\s*\n\s*/g, '');
    symbols.push(`<symbol id="bi-${file.slice(0, -4)}" viewBox="0 0 16 16">${inner}</symbol>`);
    if (symbols.join('').length >= size) break;
  }
  return `window._iconfont_svg_string='<svg>${symbols.join('')}</svg>';`;
}

// Real icon sheets one after the other, cut at the end of a rule to about `size` characters.
function realSheets(size) {
  const sheets = ['@mdi/font/css/materialdesignicons.css', 'remixicon/fonts/remixicon.css', 'bootstrap-icons/font/bootstrap-icons.css'];
  let text = '';
  while (text.length < size) for (const sheet of sheets) text += readFileSync(join(npm, sheet), 'utf8');
  return text.slice(0, text.lastIndexOf('}', size) + 1);
}

const mdi = join(npm, '@mdi/font');
const manyRules = manyRulesSheet(100_000);

// One row per hostile input, each side a path served from loopback with its body and type.
const rows = [
  {
    hostile: ['sheet: rules nested 18 levels deep by &', '/hostile/nested-18.css', nestedAmpersandSheet(18), 'text/css'],
    real: ['sheet: rules nested 2 levels deep by &', '/hostile/nested-2.css', nestedAmpersandSheet(2), 'text/css'],
  },
  {
    hostile: ['sheet: 100,000 rules no icon needs, then one icon', '/hostile/many-rules.css', manyRules, 'text/css'],
    real: ['sheet: the same bytes as one comment, then one icon', '/hostile/one-comment.css', commentedSheet(manyRules), 'text/css'],
  },
  {
    // The sheet's fonts are served beside it, as the package lays them out.
    hostile: ['@mdi/font materialdesignicons.css by link, with its fonts', '/mdi/css/materialdesignicons.css', readFileSync(join(mdi, 'css/materialdesignicons.css')), 'text/css'],
    real: ['@mdi/font materialdesignicons-webfont.woff by link', '/mdi/fonts/materialdesignicons-webfont.woff', readFileSync(join(mdi, 'fonts/materialdesignicons-webfont.woff')), 'font/woff'],
  },
  {
    hostile: ['sheet: 300,000 dots before one entry', '/hostile/dots.css', dotsSheet(), 'text/css'],
    real: ['@mdi/font materialdesignicons.css', '/real/materialdesignicons.css', readFileSync(join(npm, '@mdi/font/css/materialdesignicons.css')), 'text/css'],
  },
  ...[240_000, 1_000_000].map((size) => ({
    hostile: [`sheet: one selector of ${size / 1000} KB before one entry`, `/hostile/selector-${size}.css`, longSelectorSheet(size), 'text/css'],
    real: [`real icon sheets cut to ${size / 1000} KB`, `/real/sheets-${size}.css`, realSheets(size), 'text/css'],
  })),
  {
    hostile: ['WOFF: six tables on one stream of zeros', '/hostile/zeros.woff', sharedZerosWoff(), 'font/woff'],
    real: ['@mdi/font materialdesignicons-webfont.woff', '/real/materialdesignicons-webfont.woff', readFileSync(join(npm, '@mdi/font/fonts/materialdesignicons-webfont.woff')), 'font/woff'],
  },
  {
    hostile: ["script: its sprite's style one selector of 240 KB", '/hostile/selector.js', longSelectorSymbolScript(240_000), 'text/javascript'],
    real: ['bootstrap-icons symbols as a script', '/real/bootstrap-icons-240k.js', bootstrapSymbolScript(longSelectorSymbolScript(240_000).length), 'text/javascript'],
  },
  {
    hostile: ['script: seven symbols, each using the next ten times', '/hostile/multiplying.js', multiplyingSymbolScript(), 'text/javascript'],
    real: ['bootstrap-icons symbols as a script', '/real/bootstrap-icons.js', bootstrapSymbolScript(multiplyingSymbolScript().length), 'text/javascript'],
  },
];

const routes = new Map(rows.flatMap(({ hostile, real }) => [hostile, real]).map(([, path, body, type]) => [path, { body, type }]));
for (const file of readdirSync(join(mdi, 'fonts'))) if (!routes.has(`/mdi/fonts/${file}`)) routes.set(`/mdi/fonts/${file}`, { body: readFileSync(join(mdi, 'fonts', file)), type: 'font/woff2' });
const server = createServer((request, response) => {
  const route = routes.get(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
  if (route === undefined) response.writeHead(404).end();
  else response.writeHead(200, { 'content-type': route.type }).end(route.body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const display = await startXvfb();
const driver = await startDrivenProgram(display, temporaryFolder('bench-hostile'));
try {
  await pageStands(driver);
  const textarea = driver.findElement(By.css('.app-container-textarea'));

  const open = async (path) => {
    await textarea.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
    await textarea.sendKeys(origin + path);
    const time = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const start = performance.now();
      document.querySelector('.app-container-box:nth-child(2) .app-container-button').click();
      const shown = () => document.querySelector('.app-font-list, .app-font-empty') !== null;
      const poll = () => (shown() ? requestAnimationFrame(() => done(performance.now() - start)) : requestAnimationFrame(poll));
      poll();`);
    // A close that starts while the drawer still moves is not what is timed here.
    await driver.wait(async () => driver.executeScript('return !/motion/.test(document.querySelector(".app-font-drawer .ant-drawer-content-wrapper")?.className ?? "motion")'), 10000);
    await driver.executeScript('document.querySelector(".app-font-drawer-close").click()');
    await driver.wait(async () => driver.executeScript('return document.querySelector(".ant-drawer") === null'), 10000);
    return time;
  };

  const results = [];
  for (const { hostile, real } of rows) {
    const times = { hostile: [], real: [] };
    for (let round = 0; round <= rounds; round += 1) {
      const order = round % 2 ? ['real', 'hostile'] : ['hostile', 'real'];
      const measured = {};
      for (const side of order) measured[side] = await open((side === 'hostile' ? hostile : real)[1]);
      if (round === 0) continue;
      times.hostile.push(measured.hostile);
      times.real.push(measured.real);
      console.log(`${hostile[0]}, round ${round}: ${measured.hostile.toFixed(0)} ms; ${real[0]}: ${measured.real.toFixed(0)} ms`);
    }
    results.push([hostile, real, median(times.hostile), median(times.real)]);
  }
  console.log('\nclick to panel content in the real program, medians:');
  for (const [[hostileName, , hostileBody], [realName, , realBody], hostileMs, realMs] of results) {
    const size = (body) => `${(body.length / 1000).toFixed(0)} KB`;
    console.log(`${hostileName} (${size(hostileBody)}) ${hostileMs.toFixed(0)} ms, ${realName} (${size(realBody)}) ${realMs.toFixed(0)} ms, ratio ${(hostileMs / realMs).toFixed(2)}`);
  }
} finally {
  await driver.quit().catch(() => {});
  await stopAll();
  server.close();
}
