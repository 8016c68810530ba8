import { describe, expect, it } from 'vitest';
import type { FontItem } from './records';
import { parseScriptText } from './scriptText';
import { parseStyleSheetText } from './styleSheetText';

const patterns = { symbols: parseScriptText, 'style sheet': parseStyleSheetText } as const;

/** An item as [name, icon], with its type checked against the pattern that made it. */
function pairs(pattern: keyof typeof patterns, items: FontItem[]): [string, string][] {
  const type = pattern === 'symbols' ? 'svg' : 'css';
  return items.map((item) => {
    expect(item.type).toBe(type);
    return [item.name, item.icon];
  });
}

const usualSheet = `@font-face {
  font-family: "iconfont";
  src: url("iconfont.woff2?t=1684") format("woff2"),
       url("iconfont.woff?t=1684") format("woff");
}

.iconfont {
  font-family: "iconfont" !important;
  font-size: 16px;
}

.icon-home:before {
  content: "\\e600";
}

.icon-user::before {
  content: "\\e601";
}
`;

describe('the symbol and style-sheet patterns', () => {
  it.each<[keyof typeof patterns, string, string, [string, string][]]>([
    ['symbols', 'two symbols, in the order of the text', '<svg><symbol id="icon-b" viewBox="0 0 1 1"></symbol><symbol id="icon-a"></symbol></svg>', [['icon-b', 'icon-b'], ['icon-a', 'icon-a']]],
    ['symbols', 'id not the first attribute', '<symbol viewBox="0 0 16 16" id="icon-a"></symbol>', []],
    ['symbols', 'element and id in upper case', '<SYMBOL ID="Icon-Home"></SYMBOL>', [['Icon-Home', 'Icon-Home']]],
    ['symbols', 'quotes escaped inside a script string', 'var s = "<symbol id=\\"icon-a\\"></symbol>";', []],
    ['symbols', 'the same id twice', '<symbol id="a"></symbol><symbol id="a"></symbol>', [['a', 'a'], ['a', 'a']]],
    ['symbols', 'an empty id, then a real one', '<symbol id=""></symbol><symbol id="b"></symbol>', [['b', 'b']]],
    ['symbols', 'two spaces before id', '<symbol  id="a"></symbol>', []],
    ['symbols', 'a line break inside the id', '<symbol id="a\nb">', [['a\nb', 'a\nb']]],
    ['symbols', 'no closing quote', '<symbol id="a', []],
    ['style sheet', 'the usual layout: neither the font-face nor the base class gives an entry', usualSheet, [['icon-home', '&#e600;'], ['icon-user', '&#e601;']]],
    ['style sheet', 'content in upper case; the code keeps its case', '.icon-a:before { CONTENT: "\\E600"; }', [['icon-a', '&#E600;']]],
    ['style sheet', 'a selector list: one entry, under the first class', '.icon-a:before, .icon-b:before { content: "\\e600"; }', [['icon-a', '&#e600;']]],
    ['style sheet', 'an empty content value runs into the next rule', '.icon-a:before { content: ""; }\n.icon-b:before { content: "\\e601"; }', [['icon-a', '&#e601;']]],
    ['style sheet', 'no semicolon after the value runs into the next rule', '.icon-a:before { content: "\\e600" }\n.icon-b:before { content: "\\e601"; }', [['icon-a', '&#e601;']]],
    ['style sheet', 'a decimal point in the last value joins the next class into a name', '.icon-a:before {\n  content: "\\e600";\n  line-height: 1.5;\n}\n.icon-b:before {\n  content: "\\e601";\n}', [['icon-a', '&#e600;'], ['5;\n}\n.icon-b', '&#e601;']]],
    ['style sheet', 'compressed: no space after the colon', '.icon-a:before{content:"\\e600"}.icon-b:before{content:"\\e601"}', []],
    ['style sheet', 'single quotes', ".icon-a:before { content: '\\e600'; }", []],
    ['style sheet', 'a caret ends the class before its colon', '.icon^a:before { content: "\\e600"; }', []],
    ['style sheet', 'no backslash in any value', '.icon-a:before { content: "a"; }', []],
  ])('%s: %s', (pattern, _label, text, expected) => {
    expect(pairs(pattern, patterns[pattern](text))).toEqual(expected);
  });

  it.each(Object.entries(patterns))('%s: each search starts afresh on every call', (_pattern, parse) => {
    const text = '<symbol id="a"> .a:before { content: "\\e600"; }';
    expect(parse(text)).toEqual(parse(text));
    expect(parse(text)).toHaveLength(1);
  });
});

describe('the style-sheet search, bounded at the last closed content value', () => {
  // The pattern itself, run over the whole text, is the reference.
  const reference = (text: string): [string, string][] =>
    Array.from(text.matchAll(/\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi), ([, name, code]) => [name as string, `&#${code as string};`]);

  it('finds what the pattern finds over the whole text, on random texts of the pieces that matter', () => {
    const pieces = ['.', ':', ' ', '^', '"', ';', '\\', 'a', 'B', '\n', '}', 'content: "\\', 'CONTENT: "\\', 'content: "', 'e600"', '";'];
    let seed = 20240611;
    const next = (): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    let withEntries = 0;
    for (let round = 0; round < 2000; round++) {
      const length = Math.floor(next() * 40);
      const text = Array.from({ length }, () => pieces[Math.floor(next() * pieces.length)]).join('');
      const expected = reference(text);
      expect(pairs('style sheet', parseStyleSheetText(text)), JSON.stringify(text)).toEqual(expected);
      if (expected.length > 0) withEntries++;
    }
    // Enough of them hold entries for the comparison to mean something.
    expect(withEntries).toBeGreaterThan(50);
  });
});
