// Small icon resources made to stall a reader: the end-to-end tests open them in the program and
// bench/hostile-inputs times them against real resources of their size.
import { constants, deflateRawSync } from 'node:zlib';

// The one entry after what a hostile sheet holds.
const lastEntry = '.last:before {\n  content: "\\e001";\n}\n';

/** A sheet of 300,000 dots before one entry: a backtracking search retries from every dot. */
export function dotsSheet(dots = 300_000) {
  return `${'.'.repeat(dots)} ${lastEntry}`;
}

/** A sheet of `length` characters made of `unit` repeated: a shape that no entry closes. */
export function repeatedSheet(unit, length) {
  return unit.repeat(Math.ceil(length / unit.length)).slice(0, length);
}

/**
 * A WOFF of about `size` bytes whose six listed tables all name one zlib stream of zeros, each
 * declaring the whole of what the stream inflates to (about 1,030 times its length).
 */
export function sharedZerosWoff(size = 522_000) {
  // A non-final DEFLATE segment that ends on a byte boundary, so that copies of it follow each
  // other as one valid stream; every copy inflates to one more MiB of zeros.
  const mebibyte = 1 << 20;
  const segment = deflateRawSync(Buffer.alloc(mebibyte), { level: 9, finishFlush: constants.Z_FULL_FLUSH });
  const copies = Math.max(1, Math.floor((size - 180) / segment.length));
  const zlibHeader = Buffer.from([0x78, 0x9c]);
  const finalEmptyBlock = Buffer.from([0x03, 0x00]);
  const adler32 = Buffer.alloc(4);
  const stream = Buffer.concat([zlibHeader, ...Array(copies).fill(segment), finalEmptyBlock, adler32]);
  const tags = ['cmap', 'name', 'post', 'maxp', 'CFF ', 'ltag'];
  const directoryEnd = 44 + 20 * tags.length;
  const header = Buffer.alloc(directoryEnd);
  header.write('wOFF', 0, 'latin1');
  header.writeUInt32BE(0x4f54544f, 4); // "OTTO"
  header.writeUInt32BE(directoryEnd + stream.length, 8);
  header.writeUInt16BE(tags.length, 12);
  header.writeUInt32BE(Math.min(0xffffffff, 12 + 16 * tags.length + tags.length * copies * mebibyte), 16);
  header.writeUInt16BE(1, 20);
  tags.forEach((tag, index) => {
    const entry = 44 + 20 * index;
    header.write(tag, entry, 'latin1');
    header.writeUInt32BE(directoryEnd, entry + 4);
    header.writeUInt32BE(stream.length, entry + 8);
    header.writeUInt32BE(copies * mebibyte, entry + 12);
  });
  return new Uint8Array(Buffer.concat([header, stream]));
}

/**
 * A symbol script of 1.7 KB whose seven symbols each use the next ten times: drawing the
 * first would take a million copies.
 */
export function multiplyingSymbolScript(levels = 7, fanOut = 10) {
  const symbols = Array.from({ length: levels }, (_, level) =>
    level === levels - 1
      ? `<symbol id="level${level}" viewBox="0 0 16 16"><rect width="16" height="16"/></symbol>`
      : `<symbol id="level${level}" viewBox="0 0 16 16">${`<use href="#level${level + 1}"/>`.repeat(fanOut)}</symbol>`,
  );
  return `window._iconfont_svg_string='<svg>${symbols.join('')}</svg>';`;
}

// One compound selector of ten classes repeated: the engine's CSS parser takes time growing
// with the square of its length.
const longSelector = (length) => repeatedSheet('.a.b.c.d.e.f.g.h.i.j', length);

/** A sheet of one selector of about `length` characters, then one entry. */
export function longSelectorSheet(length) {
  return `${longSelector(length)} { color: red; }\n${lastEntry}`;
}

/** A symbol script whose sprite's style holds one selector of about `length` characters. */
export function longSelectorSymbolScript(length) {
  return `window._iconfont_svg_string='<svg><style>${longSelector(length)} { fill: red; }</style><symbol id="last" viewBox="0 0 16 16"><rect width="16" height="16"/></symbol></svg>';`;
}

/** A sheet of rules nested `levels` deep, each selector `& &`: the engine's matching of it grows with the depth's power, then one entry. */
export function nestedAmpersandSheet(levels) {
  return `.zz { color: red; ${'& & { color: red; '.repeat(levels - 1)}${'} '.repeat(levels)}\n${lastEntry}`;
}

/** A sheet of `count` ordinary rules that no icon needs, then one entry. */
export function manyRulesSheet(count) {
  const rules = Array.from({ length: count }, (_, index) => `.r${index} .box > a:hover { color: #333; margin: 0 ${index}px; }\n`);
  return `${rules.join('')}${lastEntry}`;
}

/** The bytes of `sheet` as one comment before its one entry. */
export function commentedSheet(sheet) {
  const length = sheet.length - lastEntry.length;
  return `/*${'x'.repeat(Math.max(0, length - 4))}*/${lastEntry}`;
}

const rect = '<rect width="1" height="1"/>';

/**
 * A symbol script of 283 KB that names `<symbol id="a"` 199 times in a comment beside one real
 * symbol `a` of 10,000 rectangles: the listing makes 200 cells of it.
 */
export function commentedSymbolScript(names = 199, rectangles = 10_000) {
  return `/* ${'<symbol id="a"'.repeat(names)} */\nwindow._iconfont_svg_string='<svg><symbol id="a" viewBox="0 0 16 16">${rect.repeat(rectangles)}</symbol></svg>';`;
}

/** A symbol script of `symbols` symbols of `shapes` rectangles each, as a real sprite holds. */
export function plainSymbolScript(symbols, shapes = 1, shape = rect) {
  const content = Array.from({ length: symbols }, (_, index) => `<symbol id="s${index}" viewBox="0 0 16 16">${shape.repeat(shapes)}</symbol>`);
  return `window._iconfont_svg_string='<svg>${content.join('')}</svg>';`;
}
