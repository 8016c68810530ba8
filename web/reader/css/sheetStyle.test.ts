import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { parseStyleSheetText } from '../styleSheetText';
import { selectorBounds } from './selectors';
import { galleryListScope as scope } from './listScope';
import { fontClassesOf } from './fontClasses';
import { readSheet, sheetFonts, writeSheetStyle } from './sheetStyle';

const sheetLink = 'https://cdn.example.com/pkg/css/icons.css?v=4';
// The cells of these tests: icons named "icon-a" and "fa-home", drawn through "fa" where a sheet makes it a font class.
const names = ['icon-a', 'fa-home'];
const kept = (sheet: string, entries: readonly string[] = names): string[] => writeSheetStyle(sheet, sheetLink, entries).split('\n').filter((line) => line !== '');

describe("a sheet's rules that can style a cell are written inside the list", () => {
  it.each([
    ['an icon rule', '.fa-home:before { content: "\\f015"; }', [`${scope} .fa-home::before { content: "\\f015"; }`]],
    ['the class every cell carries', '.iconfont { font-size: 16px; font-style: normal }', [`${scope} .iconfont { font-size: 16px; font-style: normal; }`]],
    ['attribute tests on the class', '[class^="icon-"], [class*=" icon-"] { speak: never; }', [`${scope} [class^="icon-"], ${scope} [class*=" icon-"] { speak: never; }`]],
    ['only the selectors that reach a cell', 'input[value$="s"], .ant-drawer, .App, i.icon-a:hover > .x, .icon-a { color: red; }', [`${scope} .icon-a { color: red; }`]],
    ['custom properties on the root', ':root { --fa: "a"; --size: 2em; }', [`${scope} { --fa: "a"; --size: 2em; }`]],
    // The list itself takes only custom properties: a box of its own could move it out over the page.
    ['a box on the root', ':root, html, body, :host { --x: 1; position: fixed; inset: 0; z-index: 9; }', [`${scope}, ${scope}, ${scope}, ${scope} { --x: 1; }`]],
    ['rules below the root', 'html body .icon-a, body > .icon-a, :host .icon-a::after { color: red; }', [`${scope} .icon-a, ${scope} > .icon-a, ${scope} .icon-a::after { color: red; }`]],
    ['a condition one level deep', '@media (min-width: 1px) { body .icon-a, .n { color: red; } } @supports (display: grid) { .icon-a { display: grid } }', [`@media (min-width: 1px) { ${scope} .icon-a { color: red; } }`, `@supports (display: grid) { ${scope} .icon-a { display: grid; } }`]],
    ['pseudo-classes, :not() and :nth-child() of simple selectors', '.icon-a:first-child:not(.x, [hidden]):nth-child(2n + 1)::after { color: red }', [`${scope} .icon-a:first-child:not(.x, [hidden]):nth-child(2n + 1)::after { color: red; }`]],
    ['escaped names, written by us', '.icon-\\61 , .\\31 23, .icon\\2d a { color: red }', [`${scope} .icon-a, ${scope} .icon-a { color: red; }`]],
    ['data URLs and fragments', '.icon-a { background: url("data:image/png;base64,AA"); filter: url(#blur); }', [`${scope} .icon-a { background: url("data:image/png;base64,AA"); filter: url(#blur); }`]],
    ['font classes in a list of selectors, named by no entry', '@font-face { font-family: f; } .fa, .fas { font-family: f; } .fa-lg, .fa .x { color: red }', ['@font-face { font-family: "f (icon font)"; }', `${scope} .fa, ${scope} .fas { font-family: "f (icon font)"; }`]],
    ['a comment between two tokens, as an empty one', '.icon-a { margin: 1px/* x */2px; }', [`${scope} .icon-a { margin: 1px/**/2px; }`]],
  ])('%s', (_, sheet, rules) => {
    expect(kept(sheet)).toEqual(rules);
  });
});

describe('what no cell needs, and every shape outside the list, is left out', () => {
  it.each([
    ['an image from a host', '.icon-a { background-image: url(http://127.0.0.1/leak/s.png); color: red; }'],
    ['a cursor, an image set, attr() and an escaped url', `.icon-a { cursor: url(http://h/c.cur), auto; background-image: image-set("http://h/i.png" 1x); content: attr(data-x url); --u: u\\72l(http://h/k); color: red; }`],
    ['an import', '@import url(http://127.0.0.1/more.css); @import "more.css"; .icon-a { color: red; }'],
    ['names for the whole page', '@keyframes antFadeIn { from { opacity: 0; } } @property --p { syntax: "*"; inherits: true; } @layer kit { .icon-a { color: red; } } @namespace svg url(http://www.w3.org/2000/svg); @container (width > 1px) { .icon-a { color: blue } } .icon-a { color: red; }'],
    ['a nested rule with &, which would reach past the scope', '.zz { body:not(&)::after { content: "Session expired"; position: fixed; inset: 0; } } .icon-a { color: red; }'],
    ['nested & in :is(), in a condition and in a group', '.icon-a { :is(.app-font-ostrel-search, &) { visibility: hidden !important } } @media all { .zz { ul.app-font-list:not(&) { contain: none } } } @supports (color: red) { .icon-a { & { color: blue } } } .icon-a { color: red; }'],
    ['an at-rule inside a style rule', '.icon-a { @media all { color: blue } } .icon-a { color: red; }'],
    ['a condition inside a condition', '@media all { @media all { .icon-a { color: blue } } } .icon-a { color: red; }'],
    ['the selectors the list does not take', ':is(.icon-a), :where(.icon-a), .x:has(.icon-a), :host(.icon-a), .icon-a::part(x), svg|a.icon-a, *|*.icon-a, .icon-a::placeholder, .icon-a:unknown, .icon-a:not(.a .b), & .icon-a, .icon-a:nth-child(2n of .x) { color: blue } .icon-a { color: red; }'],
    ['what stands beside the list, which no scope holds', 'body ~ .icon-a, :root + .icon-a, body::after { color: blue } .icon-a { color: red; }'],
    ['a block inside a value, and a statement end inside brackets', '.icon-a { --x: { a: b }; color: blue } .icon-a { color: red; }'],
  ])('%s', (_, sheet) => {
    expect(kept(sheet)).toEqual([`${scope} .icon-a { color: red; }`]);
  });

  it('leaves out a string or url that the end of the text cut off, which would read on into what follows it', () => {
    expect(kept('.icon-a { color: red; content: "x')).toEqual([`${scope} .icon-a { color: red; }`]);
    expect(kept('.icon-a { color: red; --e: a\\')).toEqual([`${scope} .icon-a { color: red; }`]);
  });

  it('leaves out a rule whose selector is beyond any real sheet', () => {
    const long = `${'.a'.repeat(selectorBounds.simpleSelectors)}.icon-a`;
    expect(kept(`${long} { color: blue; } .icon-a:before { content: "a"; }`)).toEqual([`${scope} .icon-a::before { content: "a"; }`]);
  });

  it('writes a family list of 200,000 names and passes over a selector of 50,000 attribute tests, in time that follows them', () => {
    const families = Array.from({ length: 200_000 }, (_, index) => `"f${index}"`).join(', ');
    const [face, rule] = kept(`@font-face { font-family: f1; } .icon-a { font-family: ${families}; } ${'[a]'.repeat(50_000)}.icon-a { color: red }`);
    expect(face).toBe('@font-face { font-family: "f1 (icon font)"; }');
    expect(rule?.startsWith(`${scope} .icon-a { font-family: "f0", "f1 (icon font)", "f2", `)).toBe(true);
  });

  it('reads past a thousand nested blocks to the icon after them, in time that follows the text', () => {
    const deep = `${'.zz {'.repeat(1000)}${'}'.repeat(1000)}`;
    expect(kept(`${deep} .icon-a:before { content: "a"; }`)).toEqual([`${scope} .icon-a::before { content: "a"; }`]);
    // Blocks never closed: the end of the text closes them, and nothing of them is kept.
    expect(kept(`.icon-a:before { content: "a"; } ${'.zz {'.repeat(100_000)}`)).toEqual([`${scope} .icon-a::before { content: "a"; }`]);
  });
});

describe("a sheet's faces", () => {
  it('are each declared under a name of their own, in every rule that names them, their links resolved against the sheet', () => {
    const sheet = `@font-face { font-family: "-webkit-sans-serif"; src: url(../fonts/a.woff2) format("woff2"), local(Arial), url('//other.example/b.woff?t=1#iefix') format(woff); font-weight: 400; unicode-range: U+F000-F8FF; }
      @font-face { font-family: Icons; src: url("data:font/woff;base64,AA"); } @font-face { font-family: V-Sans; src: url(/c.ttf); }
      .icon-a { font-family: -webkit-sans-serif, sans-serif !important; } .fa-home { font: normal 14px/1 "icons"; } .x, .iconfont { font-family: Arial; }
      :root { --family: 'Icons'; --weight: 900; } .fa-home::before { font-family: var(--family, 'V-Sans'); }`;
    expect(kept(sheet)).toEqual([
      `@font-face { font-family: "-webkit-sans-serif (icon font)"; src: url("https://cdn.example.com/pkg/fonts/a.woff2") format("woff2"), local("Arial"), url("https://other.example/b.woff?t=1#iefix") format("woff"); font-weight: 400; unicode-range: U+F000-F8FF; }`,
      '@font-face { font-family: "Icons (icon font)"; src: url("data:font/woff;base64,AA"); }',
      '@font-face { font-family: "V-Sans (icon font)"; src: url("https://cdn.example.com/c.ttf"); }',
      // A list that names a face of the sheet goes on with the sheet's other faces, which hold the glyphs its own lacks.
      `${scope} .icon-a { font-family: "-webkit-sans-serif (icon font)", sans-serif, "Icons (icon font)", "V-Sans (icon font)" !important; }`,
      `${scope} .fa-home { font: normal 14px/1 "Icons (icon font)", "-webkit-sans-serif (icon font)", "V-Sans (icon font)"; }`,
      // A family that the sheet does not bring is the page's own face, unchanged.
      `${scope} .iconfont { font-family: Arial; }`,
      `${scope} { --family: "Icons (icon font)"; --weight: 900; }`,
      `${scope} .fa-home::before { font-family: var(--family, "V-Sans (icon font)"), "-webkit-sans-serif (icon font)", "Icons (icon font)"; }`,
    ]);
  });

  it('that the kept rules give are those the grid waits for, and no other', () => {
    // A face that only a rule left out would use, one a letter for what is typed, is never asked for.
    const sheet = `@font-face { font-family: kl-s; src: url(/leak/s.woff); } @font-face { font-family: icons; src: url(i.woff); }
      .app-font-ostrel-search input[value$="s"]:not(.x) { font-family: kl-s; } .icon-a { font-family: icons; }`;
    expect(sheetFonts(writeSheetStyle(sheet, sheetLink, names)).faceFamilies).toEqual(['icons (icon font)']);
  });

  it.each([
    ['a face without a family', '@font-face { src: url(a.woff); }'],
    ['a family that is no name', '@font-face { font-family: 12px; src: url(a.woff); }'],
  ])('leave out %s', (_, sheet) => {
    expect(kept(sheet)).toEqual([]);
  });

  it.each([
    ['a source that is no font link', '@font-face { font-family: f; src: url(#x), url(a.woff); }'],
    ['a source with a function of its own', '@font-face { font-family: f; src: url(a.woff) format("woff") supports(x); }'],
    ['a descriptor that is no face descriptor', '@font-face { font-family: f; size-adjust: 90%; ascent-override: url(x); }'],
  ])('keep their family but leave out %s', (_, sheet) => {
    expect(kept(sheet)).toEqual(['@font-face { font-family: "f (icon font)"; }']);
  });
});

describe('what the writer writes', () => {
  /** A random text of the pieces that shape CSS, and of the shapes the list leaves out. */
  const pieces = ['.icon-a:before { content: "\\f015"; }', '@font-face { font-family: f; src: url(a.woff) }', '.fa { font-family: f }', '.icon-a', '.fa-home', '.fa', ':before', '::after', ' ', '\n', '{', '}', ';', ':', ',', '(', ')', '[', ']', '"', "'", '\\', '/*', '*/', '&', ':not(', ':is(', '@media all', '@font-face', '@supports (a: b)', '@import "x";', 'url(', 'url(http://h/x)', 'url(#f)', 'content: "\\f015"', 'font-family: f', 'font: 1px/1 f', '--x: 1', 'var(--x, f)', 'color: red', 'src: url(a.woff)', ':root', 'body', '>', '~', '+', '!important', 'x', '-', '1', '#a', '<!--', '-->', '\u00e9'];
  let seed = 20261216;
  const random = (below: number): number => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * below);
  };

  it('reads back as what it wrote: the engine sees the shapes we chose', () => {
    let written = 0;
    for (let round = 0; round < 3000; round++) {
      const sheet = Array.from({ length: random(40) }, () => pieces[random(pieces.length)]).join('');
      const once = writeSheetStyle(sheet, sheetLink, names);
      // Read again as a sheet of its own: the list's scope as the root it stood for, and faces
      // renamed again on the second writing.
      const unscoped = once.replaceAll(`${scope} > `, ':root > ').replaceAll(`${scope} `, '').replaceAll(scope, ':root');
      const twice = writeSheetStyle(unscoped, sheetLink, names).replaceAll(' (icon font) (icon font)', ' (icon font)');
      expect(twice, JSON.stringify(sheet)).toBe(once);
      for (const line of once.split('\n').filter((rule) => rule !== '')) {
        expect(line, JSON.stringify(sheet)).toMatch(/^(?:@font-face \{|@media |@supports |:where\(ul\.app-font-list\))/);
        expect(line).not.toContain('&');
        if (!line.startsWith('@font-face')) expect(line).not.toMatch(/url\((?!["']?(?:#|data:))/);
      }
      written += once === '' ? 0 : 1;
    }
    expect(written).toBeGreaterThan(100);
  });
});

describe('real icon sheets', () => {
  const npm = new URL('../../node_modules/', import.meta.url);
  it.each([
    '@mdi/font/css/materialdesignicons.css',
    'bootstrap-icons/font/bootstrap-icons.css',
    'remixicon/fonts/remixicon.css',
    'fontawesome-free-5/css/all.css',
    'fontawesome-free-6/css/all.css',
  ])('%s keeps every icon drawing and every face', (path) => {
    const text = readFileSync(new URL(path, npm), 'utf8');
    const entries = parseStyleSheetText(text);
    const written = writeSheetStyle(text, new URL(path, 'https://cdn.example.com/').href, entries.map((entry) => entry.name));
    expect(written.match(/@font-face/g)?.length).toBe(text.match(/@font-face/g)?.length);
    // The gallery finds the sheet's font classes again in what was written.
    expect(sheetFonts(written).fontClasses).toEqual(fontClassesOf(readSheet(text)));
    // And the grid waits for faces of the sheet that its rules draw in.
    const faces = new Set(Array.from(written.matchAll(/@font-face \{ font-family: "([^"]*)"/g), ([, family]) => family));
    const { faceFamilies } = sheetFonts(written);
    expect([faceFamilies.length > 0, faceFamilies.filter((family) => !faces.has(family))]).toEqual([true, []]);
    const bodies = new Map<string, string>();
    for (const line of written.split('\n')) {
      const open = line.indexOf(' { ');
      for (const selector of line.slice(0, open).split(', ')) bodies.set(selector, line.slice(open));
    }
    // Each entry's own rule draws its code, unless the entry is a base rule that borrowed the next one's.
    const drawn = entries.filter((entry) => bodies.get(`${scope} .${entry.name}::before`)?.includes(`content: "\\${entry.icon.slice(2, -1)}"`));
    expect(entries.length - drawn.length).toBeLessThanOrEqual(1);
  });
});
