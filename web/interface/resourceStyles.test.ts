// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { selectorBounds } from '../reader/selectorBounds';
import { scopedSheetStyle } from './resourceStyles';

const scope = ':where(ul.app-font-list)';
const kept = (sheet: string): string[] => scopedSheetStyle(sheet, scope).split('\n').filter((line) => line !== '');

describe("a linked sheet's rules in the page", () => {
  it.each([
    ['an icon rule', '.fa-home:before { content: "a"; }', [`${scope} .fa-home:before { content: "a"; }`]],
    ['a rule for the search box, the panel and the kit', 'input[value$="s"], .ant-drawer, .App { color: red; }', [`${scope} input[value$="s"], ${scope} .ant-drawer, ${scope} .App { color: red; }`]],
    ['custom properties on the root', ':root { --fa: "a"; --size: 2em; }', [`${scope} { --fa: "a"; --size: 2em; }`]],
    // The list itself takes only custom properties: a box of its own could move it out over the page.
    ['a box on the root', ':root, html, body { --x: 1; position: fixed; inset: 0; z-index: 9; }', [`${scope}, ${scope}, ${scope} { --x: 1; }`]],
    ['a cover drawn by the body', 'body::after { content: "Session expired"; position: fixed; inset: 0; z-index: 2147483647; }', [`${scope}::after { content: "Session expired"; position: fixed; inset: 0px; z-index: 2147483647; }`]],
    ['rules below the root', 'html body .x, body > .y, :host .z, body .a ~ .b { color: red; }', [`${scope} .x, ${scope} > .y, ${scope} .z, ${scope} .a ~ .b { color: red; }`]],
    ['a condition', '@media (min-width: 1px) { body .m, .n { color: red; } }', [`@media (min-width: 1px) { ${scope} .m, ${scope} .n { color: red; } }`]],
    ['names for the whole page', '@keyframes antFadeIn { from { opacity: 0; } } @property --p { syntax: "*"; inherits: true; } @layer kit { .a { color: red; } } @namespace svg url(http://www.w3.org/2000/svg);', []],
  ])('keep %s inside the list', (_, sheet, rules) => {
    expect(kept(sheet)).toEqual(rules);
  });

  it.each([
    ['an image from a host', '.a { background-image: url(http://127.0.0.1/leak/s.png); color: red; }', [`${scope} .a { color: red; }`]],
    ['a cursor, an image set and an escaped url', `.a { cursor: url(http://h/c.cur), auto; background-image: image-set("http://h/i.png" 1x); --u: u\\72l(http://h/k); color: red; }`, [`${scope} .a { color: red; }`]],
    ['an import', '@import url(http://127.0.0.1/more.css); .a { color: red; }', [`${scope} .a { color: red; }`]],
  ])('leave out what would load: %s', (_, sheet, rules) => {
    expect(kept(sheet)).toEqual(rules);
  });

  it('leaves out a selector of what stands beside the list, which no scope holds', () => {
    expect(kept('body ~ .x, :root + .y, body::after { color: red; }')).toEqual([`${scope}::after { color: red; }`]);
  });

  it('keeps data URLs and fragments', () => {
    expect(kept('.a { background: url("data:image/png;base64,AA"); filter: url(#blur); }')).toEqual([
      `${scope} .a { background: url("data:image/png;base64,AA"); filter: url("#blur"); }`,
    ]);
  });

  it("declares a face under the page's own family by a name of its own, in every rule that names it", () => {
    const sheet = `@font-face { font-family: "V-Sans"; } @font-face { font-family: 'Segoe UI'; } @font-face { font-family: Icons; }
      .a { font-family: v-sans, Icons !important; } .b { font: normal 14px/1 Segoe UI; } .c { font-family: Arial; }`;
    expect(kept(sheet)).toEqual([
      '@font-face { font-family: "V-Sans (icon font)"; }',
      '@font-face { font-family: "Segoe UI (icon font)"; }',
      '@font-face { font-family: Icons; }',
      `${scope} .a { font-family: "V-Sans (icon font)", Icons !important; }`,
      `${scope} .b { font: 14px / 1 "Segoe UI (icon font)"; }`,
      // A family that the sheet does not bring is the page's own face, unchanged.
      `${scope} .c { font-family: Arial; }`,
    ]);
  });

  it('leaves out a rule whose selector is beyond any real sheet before the parser sees it', () => {
    const long = '.a.b.c.d.e.f.g.h.i.j'.repeat(selectorBounds.simpleSelectors);
    expect(kept(`${long} { color: red; } .icon:before { content: "a"; }`)).toEqual([`${scope} .icon:before { content: "a"; }`]);
  });
});
