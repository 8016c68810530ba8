// Lists large real icon fonts with our reader, opentype.js and fontkit: the names and code points
// of all glyphs, plus the family name, from the file's bytes each time. Prints ms per listing and
// the ratios peer / ours measured in this run; it asserts nothing.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import * as fontkit from 'fontkit';
import opentype from 'opentype.js';
import { importAsPageCode } from '../pageBundle.mjs';

// Our reader as the page gets it.
const { parseFontFile } = await importAsPageCode(build, {
  entryPoints: [fileURLToPath(new URL('../../web/reader/font/index.ts', import.meta.url))],
});

const npm = fileURLToPath(new URL('../../web/node_modules', import.meta.url));
const fonts = [
  ['@mdi/font TTF', `${npm}/@mdi/font/fonts/materialdesignicons-webfont.ttf`],
  ['@mdi/font WOFF', `${npm}/@mdi/font/fonts/materialdesignicons-webfont.woff`],
  ['Font Awesome TTF', '/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf'],
  ['remixicon TTF', `${npm}/remixicon/fonts/remixicon.ttf`],
];
const targets = { 'opentype.js': 10, fontkit: 5 };
const warmUpMs = 300;
const timedMs = Number(process.env.BENCH_MS ?? 2000);

// Each lister returns the number of glyphs it found with a name and a code point, so the work
// cannot be skipped and the counts can be compared.
const listers = {
  ours(file) {
    return parseFontFile(file.bytes).fonts.length;
  },
  'opentype.js'(file) {
    const font = opentype.parse(file.arrayBuffer);
    void font.getEnglishName('fontFamily');
    let listed = 0;
    for (let id = 0; id < font.numGlyphs; id++) {
      const glyph = font.glyphs.get(id);
      if (glyph.name && glyph.unicodes.length > 0) listed++;
    }
    return listed;
  },
  fontkit(file) {
    const font = fontkit.create(file.buffer);
    void font.familyName;
    // One pass over the character map for the smallest code of each glyph (asking per glyph with
    // codePointsForGlyph would scan the map once per glyph, which nobody listing a font would do).
    const smallest = new Map();
    for (const code of font.characterSet) {
      const id = font._cmapProcessor.lookup(code);
      if (!(smallest.get(id) <= code)) smallest.set(id, code);
    }
    let listed = 0;
    for (let id = 0; id < font.numGlyphs; id++) {
      if (font.getGlyph(id).name && smallest.has(id)) listed++;
    }
    return listed;
  },
};

const rounds = 5;

function msPerListing(list, file, budgetMs) {
  let runs = 0;
  const start = performance.now();
  let now = start;
  do {
    list(file);
    runs++;
    now = performance.now();
  } while (now - start < budgetMs || runs < 3);
  return (now - start) / runs;
}

// The readers take turns in short rounds, so drift in the machine's speed (or one reader's
// garbage left for the next) spreads over all of them; the median round is reported.
function medianMs(list, perRound) {
  const times = perRound.map((round) => round.get(list)).sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const cell = (text, width) => String(text).padStart(width);
console.log(
  ['font', 'ours ms', 'opentype.js ms', 'fontkit ms', 'opentype.js/ours', 'fontkit/ours', 'icons ours/otjs/fk'].join(' | '),
);
for (const [label, path] of fonts) {
  const buffer = readFileSync(path);
  const file = {
    bytes: new Uint8Array(buffer),
    buffer,
    arrayBuffer: buffer.buffer.slice(buffer.byteOffset, buffer.byteOffset + buffer.byteLength),
  };
  const counts = {};
  const ms = {};
  for (const [name, list] of Object.entries(listers)) {
    counts[name] = list(file);
    msPerListing(list, file, warmUpMs);
  }
  const perRound = [];
  for (let round = 0; round < rounds; round++) {
    const times = new Map();
    for (const list of Object.values(listers)) times.set(list, msPerListing(list, file, timedMs / rounds));
    perRound.push(times);
  }
  for (const [name, list] of Object.entries(listers)) ms[name] = medianMs(list, perRound);
  const ratio = (peer) => {
    const value = ms[peer] / ms.ours;
    return `${value.toFixed(1)}× (target ≥ ${targets[peer]}×, ${value >= targets[peer] ? 'met' : 'NOT met'})`;
  };
  console.log(
    [
      label,
      cell(ms.ours.toFixed(3), 7),
      cell(ms['opentype.js'].toFixed(3), 14),
      cell(ms.fontkit.toFixed(3), 10),
      ratio('opentype.js'),
      ratio('fontkit'),
      `${counts.ours}/${counts['opentype.js']}/${counts.fontkit}`,
    ].join(' | '),
  );
}
