// Times the reader on resources made to stall it against real resources of about their size, each
// read as the page reads it, in one run: every row's two sides alternate, after a warm-up of each.
// Prints the ms per read of each side and the ratio hostile / real; it asserts nothing.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { importAsPageCode } from '../pageBundle.mjs';
import { dotsSheet, repeatedSheet, sharedZerosWoff } from '../../tests/e2e/hostileResources.mjs';

const web = fileURLToPath(new URL('../../web', import.meta.url));
const npm = join(web, 'node_modules');

// The reader's functions as the page gets them.
const reader = await importAsPageCode(build, {
  stdin: {
    contents: [
      "export { parseStyleSheetText } from './reader/styleSheetText.ts';",
      "export { writeSheetStyle } from './reader/css/sheetStyle.ts';",
      "export { parseScriptText } from './reader/scriptText.ts';",
      "export { parseFontFile } from './reader/font/index.ts';",
    ].join('\n'),
    resolveDir: web,
    loader: 'ts',
  },
});

const sheetLink = 'https://cdn.example.com/pkg/css/icons.css';
const warmUpMs = 300;
const timedMs = Number(process.env.BENCH_MS ?? 1500);

// What the page does with each kind of resource once it has its body; each returns a number
// drawn from the result, so that the work cannot be skipped.
const reads = {
  sheet(text) {
    const entries = reader.parseStyleSheetText(text);
    return entries.length + reader.writeSheetStyle(text, sheetLink, entries.map((entry) => entry.name)).length;
  },
  script: (text) => reader.parseScriptText(text).length,
  font(bytes) {
    try {
      return reader.parseFontFile(bytes).fonts.length;
    } catch (error) {
      if (error.name !== 'FontReadError') throw error;
      return -1;
    }
  },
};

const text = (path) => readFileSync(path, 'utf8');
const mdiSheet = text(`${npm}/@mdi/font/css/materialdesignicons.css`);
const mdiWoff = new Uint8Array(readFileSync(`${npm}/@mdi/font/fonts/materialdesignicons-webfont.woff`));
// A real symbol script: remixicon's sprite of 3,000 symbols, with each id moved to the front as
// symbol scripts write it, in a quoted string as they carry it.
const remixSprite = text(`${npm}/remixicon/fonts/remixicon.symbol.svg`).replace(/<symbol viewBox="([^"]*)" id="([^"]*)"/g, '<symbol id="$2" viewBox="$1"');
const remixScript = `window._iconfont_svg_string_remix='${remixSprite.replace(/'/g, "\\'").replace(/\n/g, '')}';`;

// One row per hostile input: what it is, the real resource it is measured against, and the read.
// A row's inputs are made once, before any timing.
const rows = [
  {
    hostile: ['sheet: 300,000 dots before one entry', () => dotsSheet()],
    real: ['@mdi/font materialdesignicons.css', () => mdiSheet],
    read: reads.sheet,
  },
  {
    hostile: ['sheet: ".a" with no colon, repeated', () => repeatedSheet('.a', mdiSheet.length)],
    real: ['@mdi/font materialdesignicons.css', () => mdiSheet],
    read: reads.sheet,
  },
  {
    hostile: ['sheet: \'.a:b content: "\\\' never closed, repeated', () => repeatedSheet('.a:b content: "\\', mdiSheet.length)],
    real: ['@mdi/font materialdesignicons.css', () => mdiSheet],
    read: reads.sheet,
  },
  {
    hostile: ['sheet: "url(" and "/*" and \'"\\\' runs', () => repeatedSheet('url(', mdiSheet.length / 3) + repeatedSheet('/*', mdiSheet.length / 3) + repeatedSheet('"\\', mdiSheet.length / 3)],
    real: ['@mdi/font materialdesignicons.css', () => mdiSheet],
    read: reads.sheet,
  },
  {
    hostile: ['WOFF: six tables on one stream of zeros', () => sharedZerosWoff()],
    real: ['@mdi/font materialdesignicons-webfont.woff', () => mdiWoff],
    read: reads.font,
  },
  {
    hostile: ['script: one id never closed over 1.9 MB', () => `<symbol id="${repeatedSheet('<symbol id=a', remixScript.length - 12)}`],
    real: ['remixicon symbols as a script', () => remixScript],
    read: reads.script,
  },
  {
    hostile: ['script: \'<symbol id="a\' repeated (a match each)', () => repeatedSheet('<symbol id="a', remixScript.length)],
    real: ['remixicon symbols as a script', () => remixScript],
    read: reads.script,
  },
];

/** Median ms per read of `input`, reading it again and again for about `ms`. */
function time(read, input, ms) {
  const samples = [];
  const end = performance.now() + ms;
  do {
    const start = performance.now();
    read(input);
    samples.push(performance.now() - start);
  } while (performance.now() < end || samples.length < 5);
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)];
}

const size = (input) => (typeof input === 'string' ? input.length : input.byteLength);
const kilobytes = (input) => `${(size(input) / 1000).toFixed(0)} KB`.padStart(7);
console.log(`${'hostile input'.padEnd(46)} ${'size'.padStart(7)} ${'ms'.padStart(8)}   ${'real resource'.padEnd(42)} ${'size'.padStart(7)} ${'ms'.padStart(8)}   hostile / real`);
for (const { hostile: [hostileName, makeHostile], real: [realName, makeReal], read } of rows) {
  const hostile = makeHostile();
  const real = makeReal();
  time(read, hostile, warmUpMs);
  time(read, real, warmUpMs);
  // Halves in turn, so that a slow spell of the machine falls on both sides.
  const hostileMs = [];
  const realMs = [];
  for (let half = 0; half < 2; half++) {
    hostileMs.push(time(read, hostile, timedMs / 2));
    realMs.push(time(read, real, timedMs / 2));
  }
  const [h, r] = [Math.min(...hostileMs), Math.min(...realMs)];
  console.log(`${hostileName.padEnd(46)} ${kilobytes(hostile)} ${h.toFixed(2).padStart(8)}   ${realName.padEnd(42)} ${kilobytes(real)} ${r.toFixed(2).padStart(8)}   ${(h / r).toPrecision(2)}`);
}
