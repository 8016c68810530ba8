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

describe('the style-sheet search finds exactly what the pattern finds', () => {
  // The pattern itself, run over the whole text, is the reference, on texts where it is fast.
  const reference = (text: string): [string, string][] =>
    Array.from(text.matchAll(/\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi), ([, name, code]) => [name as string, `&#${code as string};`]);
  const expectSame = (text: string): [string, string][] => {
    const expected = reference(text);
    expect(pairs('style sheet', parseStyleSheetText(text)), JSON.stringify(text.slice(0, 200))).toEqual(expected);
    return expected;
  };

  /** Small deterministic generator, so a failing text can be made again. */
  const generator = (seed: number) => (below: number): number => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * below);
  };

  it('on random texts of the pieces that matter', () => {
    const pieces = ['.', ':', ' ', '^', '"', ';', '\\', 'a', 'B', '\n', '}', 'content: "\\', 'CONTENT: "\\', 'CoNtEnT: "\\', 'content: "', 'content:"\\', 'e600"', '";', '.a:', '"";'];
    const random = generator(20240611);
    let withEntries = 0;
    for (let round = 0; round < 4000; round++) {
      const length = random(60);
      const text = Array.from({ length }, () => pieces[random(pieces.length)]).join('');
      if (expectSame(text).length > 0) withEntries++;
    }
    // Enough of them hold entries for the comparison to mean something.
    expect(withEntries).toBeGreaterThan(500);
  });

  it('on real sheets cut and spliced at random places', () => {
    const random = generator(7);
    const sheet = `${usualSheet}.icon-a:before { content: ""; }\n.icon-b::after { CONTENT: "\\e602" }\n.x.y:hover .z:before {\n  content: "\\f101";\n  line-height: 1.5;\n}\n.icon-c:before { content: "\\e603"; }\n`;
    for (let round = 0; round < 500; round++) {
      const [a, b, c] = [random(sheet.length), random(sheet.length), random(sheet.length)];
      expectSame(sheet.slice(0, a) + sheet.slice(b, c) + sheet.slice(a));
    }
  });

  // The shapes on which a backtracking search takes time growing with the square of the text,
  // kept short here so that the reference finishes; each with real entries around it.
  it.each([
    ['a run of dots', '.'.repeat(2000)],
    ['a run of dots before an entry', `${'.'.repeat(2000)} .last:before {\n  content: "\\e001";\n}\n`],
    ['classes with no colon', '.a'.repeat(1000)],
    ['classes with no colon before an entry', `${'.a'.repeat(1000)}:x { content: "\\e001"; }`],
    ['values never closed', '.a:b content: "\\'.repeat(500)],
    ['values never closed, then one closed', `${'.a:b content: "\\'.repeat(500)}x";`],
    ['codes closed without semicolon', '.a:b content: "\\e600" '.repeat(300)],
    ['classes that no entry follows', '.icon-a:before { content: "e600"; }\n'.repeat(200)],
    ['dots among colons', '.:.:^. :'.repeat(400)],
  ])('on %s', (_label, core) => {
    for (const text of [core, `${usualSheet}${core}`, `${core}${usualSheet}`, `${usualSheet}${core}${usualSheet}`]) expectSame(text);
  });
});
