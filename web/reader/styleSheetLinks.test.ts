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
