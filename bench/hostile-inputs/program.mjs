// Times the open and the close of each hostile input in the real program against a real resource
// of about its size, both served from loopback and opened by link in the one web view: from the
// click on "解析链接" to the first frame after the panel holds the read's content (the grid once shown, or the
// empty block of a failed read), and from the click on the close control to the first frame after
// the drawer has left the page. Round 0 warms both up and is not counted; the order swaps every
// round. Then plain sprites of many symbols: their open, a keystroke in the search box and their
// close against their own open, with the longest the page went without a frame while closing.
// Prints each round, the medians and the ratios; it asserts nothing.
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { By, Key } from '../../tests/e2e/node_modules/selenium-webdriver/index.js';
import { frameAfter, keystroke } from '../gallery/frames.mjs';
import { pageStands, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';
import {
  commentedSheet,
  commentedSymbolScript,
  dotsSheet,
  longSelectorSheet,
  longSelectorSymbolScript,
  manyRulesSheet,
  multiplyingSymbolScript,
  nestedAmpersandSheet,
  plainSymbolScript,
  sharedZerosWoff,
} from '../../tests/e2e/hostileResources.mjs';

const rounds = Number(process.argv[2] ?? 5);
// BENCH_ROWS, a regular expression, keeps only the rows and plain sprites whose names it matches.
const chosen = new RegExp(process.env.BENCH_ROWS ?? '');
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
const allRows = [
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
  {
    hostile: ['script: 200 cells of one symbol of 10,000 rectangles', '/hostile/commented.js', commentedSymbolScript(), 'text/javascript'],
    real: ['200 symbols of 50 rectangles each', '/real/symbols-200x50.js', plainSymbolScript(200, 50), 'text/javascript'],
  },
];

const rows = allRows.filter(({ hostile, real }) => chosen.test(hostile[0]) || chosen.test(real[0]));

// Plain sprites, each measured against its own open, and how many rounds each gets.
const allPlainSprites = [20_000, 100_000].map((symbols) => ({
  name: `${symbols.toLocaleString('en')} symbols of one rectangle`,
  path: `/plain/${symbols}.js`,
  body: plainSymbolScript(symbols, 1, '<rect x="2" y="2" width="12" height="12"/>'),
  rounds: symbols > 50_000 ? Math.min(rounds, 2) : rounds,
}));
const plainSprites = allPlainSprites.filter(({ name }) => chosen.test(name));

const routes = new Map(rows.flatMap(({ hostile, real }) => [hostile, real]).map(([, path, body, type]) => [path, { body, type }]));
// The fonts of the real sheets stand where their links lead, as their packages lay them out: the
// sheets under /real/ draw as they would from their own folders.
const fontFolders = [
  ['/mdi/fonts/', join(mdi, 'fonts')],
  ['/fonts/', join(mdi, 'fonts')],
  ['/real/', join(npm, 'remixicon/fonts')],
  ['/real/fonts/', join(npm, 'bootstrap-icons/font/fonts')],
];
for (const [path, folder] of fontFolders) {
  for (const file of readdirSync(folder).filter((name) => /\.(woff2?|ttf|eot)$/.test(name))) {
    if (!routes.has(path + file)) routes.set(path + file, { body: readFileSync(join(folder, file)), type: 'font/woff2' });
  }
}
for (const { path, body } of plainSprites) routes.set(path, { body, type: 'text/javascript' });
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
  // Before the cells' copies were counted, a large sprite took minutes to open and to close.
  await driver.manage().setTimeouts({ script: 600_000 });
  await driver.executeScript(frameAfter);
  const textarea = driver.findElement(By.css('.app-container-textarea'));

  const openPanel = async (path) => {
    await textarea.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
    await textarea.sendKeys(origin + path);
    const time = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const start = performance.now();
      document.querySelector('.app-container-box:nth-child(2) .app-container-button').click();
      const shown = () => document.querySelector('.app-font-list:not([hidden]), .app-font-empty') !== null;
      const poll = () => (shown() ? requestAnimationFrame(() => done(performance.now() - start)) : requestAnimationFrame(poll));
      poll();`);
    // A close that starts while the drawer still moves is not what is timed here.
    await driver.wait(async () => driver.executeScript('return !/motion/.test(document.querySelector(".app-font-drawer .ant-drawer-content-wrapper")?.className ?? "motion")'), 600_000);
    return time;
  };
  // The close and the longest time between two frames while it ran: [ms, ms].
  const closePanel = () =>
    driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const start = performance.now();
      let last = start;
      let gap = 0;
      document.querySelector('.app-font-drawer-close').click();
      const frame = (now) => {
        gap = Math.max(gap, now - last);
        last = now;
        if (document.querySelector('.ant-drawer') === null) requestAnimationFrame((end) => done([end - start, Math.max(gap, end - last)]));
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);`);
  const open = async (path) => {
    const opened = await openPanel(path);
    const [closed] = await closePanel();
    return { opened, closed };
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
      const shown = ({ opened, closed }) => `open ${opened.toFixed(0)} ms, close ${closed.toFixed(0)} ms`;
      console.log(`${hostile[0]}, round ${round}: ${shown(measured.hostile)}; ${real[0]}: ${shown(measured.real)}`);
    }
    const medians = (side) => ({ opened: median(times[side].map(({ opened }) => opened)), closed: median(times[side].map(({ closed }) => closed)) });
    results.push([hostile, real, medians('hostile'), medians('real')]);
  }
  console.log('\nclick to panel content, and close to the drawer gone, in the real program, medians:');
  for (const [[hostileName, , hostileBody], [realName, , realBody], hostileMs, realMs] of results) {
    const size = (body) => `${(body.length / 1000).toFixed(0)} KB`;
    console.log(
      `${hostileName} (${size(hostileBody)}) open ${hostileMs.opened.toFixed(0)} ms, close ${hostileMs.closed.toFixed(0)} ms; ` +
        `${realName} (${size(realBody)}) open ${realMs.opened.toFixed(0)} ms, close ${realMs.closed.toFixed(0)} ms; ` +
        `ratios open ${(hostileMs.opened / realMs.opened).toFixed(2)}, close ${(hostileMs.closed / realMs.closed).toFixed(2)}`,
    );
  }

  console.log('\n== plain sprites: open, a keystroke, close');
  for (const sprite of plainSprites) {
    const figures = { opened: [], typed: [], closed: [], gap: [] };
    for (let round = 0; round <= sprite.rounds; round += 1) {
      const opened = await openPanel(sprite.path);
      const typed = await keystroke(driver, '5');
      // The close is timed on the whole grid again.
      await keystroke(driver, '');
      const [closed, gap] = await closePanel();
      if (round === 0) continue;
      for (const [name, value] of Object.entries({ opened, typed, closed, gap })) figures[name].push(value);
      console.log(`${sprite.name}, round ${round}: open ${opened.toFixed(0)} ms, keystroke ${typed.toFixed(0)} ms, close ${closed.toFixed(0)} ms, longest frame gap while closing ${gap.toFixed(0)} ms`);
    }
    const [opened, typed, closed, gap] = ['opened', 'typed', 'closed', 'gap'].map((name) => median(figures[name]));
    console.log(`${sprite.name} (${(sprite.body.length / 1000).toFixed(0)} KB), medians: open ${opened.toFixed(0)} ms, keystroke ${typed.toFixed(0)} ms, close ${closed.toFixed(0)} ms, close / open ${(closed / opened).toFixed(2)}, longest frame gap while closing ${gap.toFixed(0)} ms`);
  }
} finally {
  await driver.quit().catch(() => {});
  await stopAll();
  server.close();
}
