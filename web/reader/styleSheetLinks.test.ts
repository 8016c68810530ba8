import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { TokenType, tokenize } from '@csstools/css-tokenizer';
import { describe, expect, it } from 'vitest';
import { resolveStyleSheetLinks } from './styleSheetLinks';

const sheetLink = 'https://cdn.example.com/pkg/css/icons.css?v=4';
const fonts = 'https://cdn.example.com/pkg/fonts';

describe('resolveStyleSheetLinks resolves the links of a sheet against its own link', () => {
  it.each([
    ['a relative link', 'src: url(../fonts/x.woff);', `src: url(${fonts}/x.woff);`],
    ['a link beside the sheet', 'src: url(x.woff)', 'src: url(https://cdn.example.com/pkg/css/x.woff)'],
    ['a root-relative link', 'src: url("/fonts/x.woff")', 'src: url("https://cdn.example.com/fonts/x.woff")'],
    ['a protocol-relative link', "src: url('//other.example/x.woff?t=1#iefix')", "src: url('https://other.example/x.woff?t=1#iefix')"],
    ['url in any case', 'a: URL(../fonts/a.woff) Url("../fonts/b.woff")', `a: URL(${fonts}/a.woff) Url("${fonts}/b.woff")`],
    ['white space inside the brackets kept', 'a: url(  ../fonts/a.woff\n ) url( "../fonts/b.woff" )', `a: url(  ${fonts}/a.woff\n ) url( "${fonts}/b.woff" )`],
    ['every source of a font face, the format strings untouched', '@font-face { src: url("../fonts/x.eot?#iefix") format("embedded-opentype"), url(../fonts/x.woff) format("woff"); }', `@font-face { src: url("${fonts}/x.eot?#iefix") format("embedded-opentype"), url(${fonts}/x.woff) format("woff"); }`],
    ['an @import string and an @import url', '@IMPORT "base.css"; @import url(theme.css) screen;', '@IMPORT "https://cdn.example.com/pkg/css/base.css"; @import url(https://cdn.example.com/pkg/css/theme.css) screen;'],
    ['an @import string after a comment', '@import /* why */ "base.css";', '@import /* why */ "https://cdn.example.com/pkg/css/base.css";'],
    ['an escaped url', 'a: u\\72l(x.woff) \\url(y.woff)', 'a: u\\72l(https://cdn.example.com/pkg/css/x.woff) \\url(https://cdn.example.com/pkg/css/y.woff)'],
    ['escapes in the link decoded, and written back escaped', 'a: url(a\\).woff) url("a\\"b\\\\c.woff") url(a\\ b.woff) url(\\61 .woff)', 'a: url(https://cdn.example.com/pkg/css/a\\).woff) url("https://cdn.example.com/pkg/css/a%22b/c.woff") url(https://cdn.example.com/pkg/css/a%20b.woff) url(https://cdn.example.com/pkg/css/a.woff)'],
    ['a string link continued on the next line', 'a: url("../fonts/\\\nx.woff")', `a: url("${fonts}/x.woff")`],
    ['line ends of CR LF, in an escape and in a continued string', 'a: url(\\61\r\nb.woff) url("../fonts/\\\r\nx.woff")', `a: url(https://cdn.example.com/pkg/css/ab.woff) url("${fonts}/x.woff")`],
    ['a link of the same scheme without its host', 'a: url(https:x.woff)', 'a: url(https://cdn.example.com/pkg/css/x.woff)'],
    ['a url ended by the end of the text', 'a: url(x.woff', 'a: url(https://cdn.example.com/pkg/css/x.woff'],
    ['a url after a bad url', 'a: url(a b) url(c.woff)', 'a: url(a b) url(https://cdn.example.com/pkg/css/c.woff)'],
    ['a delimiter before url', 'a: .url(x.woff)', 'a: .url(https://cdn.example.com/pkg/css/x.woff)'],
  ])('%s', (_label, text, expected) => {
    expect(resolveStyleSheetLinks(text, sheetLink)).toBe(expected);
  });
});

describe('resolveStyleSheetLinks leaves the rest of the text as it stands', () => {
  it.each([
    ['absolute links, as written', 'a: url(HTTP://Example.COM/a/../b.woff) url("https://x.example/y.woff") url(ftp://x.example/z)'],
    ['data URLs', 'src: url(data:font/woff;base64,d09GRg==) url("data:image/svg+xml,<svg/>")'],
    ['fragments', 'fill: url(#g); mask: url("#m"); a: url( #n )'],
    ['empty links', 'a: url() url("") url(  )'],
    ['comments', '/* src: url(../fonts/x.woff) */ a: b; /* url(y) */'],
    ['an unclosed comment', 'a: b; /* url(../fonts/x.woff)'],
    ['strings', 'content: "url(x.woff)"; font-family: \'url(y)\'; b: "\\"url(z)"'],
    ['names that only hold url', 'a: xurl(x) -url(x) --url(x) #url(x) @url(x) 1url(x) url-x(y) url (x)'],
    ['bad urls', 'a: url(a b) url(a"b) url(a(b) url(a\'b)'],
    ['@namespace strings and other strings after @import', '@namespace svg "x.svg"; @import url(#a) "y.css"; a { b: "c.css" }'],
    ['a name begun by NUL, which is read as U+FFFD', 'a: \u0000url(x.woff)'],
    ['a sheet without links', '.icon-home:before {\n  content: "\\e600";\n}\n'],
  ])('%s', (_label, text) => {
    expect(resolveStyleSheetLinks(text, sheetLink)).toBe(text);
  });

  it('keeps the text when the sheet\'s link is not absolute', () => {
    expect(resolveStyleSheetLinks('a: url(x.woff)', 'icons.css')).toBe('a: url(x.woff)');
  });

  it('resolves the url on the line after a string cut by a line break', () => {
    expect(resolveStyleSheetLinks('a: "x\nb: url(y.woff)', sheetLink)).toBe('a: "x\nb: url(https://cdn.example.com/pkg/css/y.woff)');
  });

  it('resolves a link after runs that a careless scan would take for its own', () => {
    const text = `${'/*'.repeat(50_000)} */ ${'"\\'.repeat(50_000)}"\n${'url('.repeat(50_000)}) src: url(x.woff)`;
    expect(resolveStyleSheetLinks(text, sheetLink)).toBe(text.replace('url(x.woff)', 'url(https://cdn.example.com/pkg/css/x.woff)'));
  });
});

describe('resolveStyleSheetLinks finds the links that a CSS Syntax tokenizer finds', () => {
  /**
   * A text as a conforming tokenizer sees it: the values of its links (`url(…)` tokens, the
   * string of a `url(` function and of an `@import`), and every other token as its type and text.
   */
  function tokens(text: string): { links: string[]; rest: string[] } {
    const links: string[] = [];
    const rest: string[] = [];
    let awaiting: 'url' | 'import' | null = null;
    for (const [type, raw, , , data] of tokenize({ css: text })) {
      if (type === TokenType.EOF) break;
      const value = data !== null && typeof data === 'object' && 'value' in data ? String(data.value) : '';
      if (type === TokenType.URL || (type === TokenType.String && awaiting !== null)) {
        links.push(value);
        rest.push('link');
        awaiting = null;
        continue;
      }
      rest.push(`${type} ${raw}`);
      if (type === TokenType.Whitespace || (type === TokenType.Comment && awaiting === 'import')) continue;
      awaiting = type === TokenType.Function && /^url$/i.test(value) ? 'url' : type === TokenType.AtKeyword && /^import$/i.test(value) ? 'import' : null;
    }
    return { links, rest };
  }

  /** Resolved as a browser resolves a linked sheet's link, kept where that changes nothing. */
  const resolved = (link: string): string => {
    if (link === '' || link.startsWith('#') || !URL.canParse(link, sheetLink)) return link;
    return new URL(link, sheetLink).href;
  };

  function expectSameTokens(text: string): number {
    const before = tokens(text);
    const after = tokens(resolveStyleSheetLinks(text, sheetLink));
    expect(after.rest, JSON.stringify(text.slice(0, 300))).toEqual(before.rest);
    expect(after.links.map(resolved), JSON.stringify(text.slice(0, 300))).toEqual(before.links.map(resolved));
    // What it changed is the resolved link itself.
    for (const [index, link] of after.links.entries()) if (link !== before.links[index]) expect(link).toBe(resolved(before.links[index] as string));
    return before.links.length;
  }

  // No NUL among them: CSS Syntax reads NUL as U+FFFD before tokenizing, and the reference
  // tokenizer does not.
  it('on random texts of the pieces that matter', () => {
    const pieces = ['url(', 'URL(', 'uRl(', 'u\\72l(', '\\75 rl(', '\\url(', 'url( ', '@import ', '@IMPORT', '@im\\70ort', '@namespace ', ' ', '\n', '\t', '\r\n', '\f', '"', "'", '\\', '\\\n', ')', '(', '/*', '*/', 'a.woff', '../f/x.woff?v=1#i', '/r.woff', '//h.example/p', '#frag', 'https://x.example/a', 'data:x,1', 'https:rel', 'HTTP://A.example/../b', '-', '--', '-->', '<!--', '1', '1e3', '+.5', '#', ';', '{', '}', 'x', '\\"', '\\)', '\\61 ', '\\0', '%', ',', 'format("woff")', 'url', '_', '\u00e9', '\u{1f600}', '\ud800'];
    let seed = 20261216;
    const random = (below: number): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return Math.floor((seed / 2147483648) * below);
    };
    let links = 0;
    for (let round = 0; round < 5000; round++) {
      const text = Array.from({ length: random(24) }, () => pieces[random(pieces.length)]).join('');
      links += expectSameTokens(text);
    }
    // Enough of them hold links for the comparison to mean something.
    expect(links).toBeGreaterThan(500);
  });

  it.each([
    '@mdi/font/css/materialdesignicons.css',
    '@mdi/font/css/materialdesignicons.min.css',
    'bootstrap-icons/font/bootstrap-icons.css',
    'remixicon/fonts/remixicon.css',
    '/usr/share/fonts-font-awesome/css/font-awesome.css',
  ])('on the real sheet %s', (path) => {
    const file = path.startsWith('/') ? path : fileURLToPath(new URL(`../node_modules/${path}`, import.meta.url));
    expect(expectSameTokens(readFileSync(file, 'utf8'))).toBeGreaterThan(0);
  });
});
