import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { selectorBounds, withinSelectorBounds } from './selectorBounds';

const compound = (simpleSelectors: number): string => Array.from({ length: simpleSelectors }, (_, index) => `.c${index % 10}`).join('');
const over = compound(selectorBounds.simpleSelectors + 1);
const atBound = compound(selectorBounds.simpleSelectors);
const icon = '.icon-home:before { content: "\\e001"; }';

describe('selectors beyond any real sheet', () => {
  it.each([
    ['a rule of one long compound', `${over} { color: red }\n${icon}`, `\n${icon}`],
    ['a long selector among short ones of a list', `.a, ${over}, .b { color: red } ${icon}`, ` ${icon}`],
    ['a long descendant chain', `${Array.from({ length: 70 }, (_, index) => `.d${index}`).join(' ')} { color: red } ${icon}`, ` ${icon}`],
    ['a long selector inside :is()', `:is(${over}) { color: red } ${icon}`, ` ${icon}`],
    ['a rule inside a condition, the condition kept', `@media screen { ${over} { color: red } .b { color: blue } } ${icon}`, `@media screen {  .b { color: blue } } ${icon}`],
    ['a nested rule, the rule around it kept', `.a { color: red; ${over} { color: blue } } ${icon}`, `.a { color: red;  } ${icon}`],
    ['a selector in a condition of its own', `@supports selector(${over}) { .b { color: red } } ${icon}`, ` ${icon}`],
    ['a prelude that a semicolon does not end', `${icon} ${over}; .b { color: red }`, `${icon}  .b { color: red }`],
    ['a prelude never closed', `${icon} ${over}`, `${icon} `],
    ['a block never closed', `${icon} ${over} { color: red`, `${icon} `],
    ['a selector of a long attribute test', `.a, [title="${'x'.repeat(selectorBounds.selectorCharacters)}"] { color: red } ${icon}`, ` ${icon}`],
  ])('leaves out %s and keeps the rest as written', (_, text, kept) => {
    expect(withinSelectorBounds(text)).toBe(kept);
  });

  it.each([
    ['a compound at the bound', `${atBound} { color: red } ${icon}`],
    ['many short selectors in one list', `${Array.from({ length: 500 }, (_, index) => `.alias-${index}:before`).join(', ')} { content: "\\e001"; }`],
    ['a font of 100 KB as a data URL', `@font-face { font-family: x; src: url(data:font/woff;base64,${'A'.repeat(100_000)}) format("woff"); } ${icon}`],
    ['braces and semicolons in strings and comments', `.a[title="} ${over} {"] { content: ";{" } /* ${over} { */ ${icon}`],
  ])('keeps %s unchanged', (_, text) => {
    expect(withinSelectorBounds(text)).toBe(text);
  });

  it.each(['@mdi/font/css/materialdesignicons.css', 'remixicon/fonts/remixicon.css', 'bootstrap-icons/font/bootstrap-icons.css'])('keeps the real sheet %s unchanged', (path) => {
    const text = readFileSync(new URL(`../node_modules/${path}`, import.meta.url), 'utf8');
    expect(withinSelectorBounds(text)).toBe(text);
  });
});
