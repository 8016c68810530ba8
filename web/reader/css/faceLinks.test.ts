import { describe, expect, it } from 'vitest';
import { writeSheetStyle } from './sheetStyle';

const sheetLink = 'https://cdn.example.com/pkg/css/icons.css?v=4';
const fonts = 'https://cdn.example.com/pkg/fonts';
/** The `src` that a face of `source` is written with. */
const writtenSource = (source: string): string => {
  const face = writeSheetStyle(`@font-face { font-family: f; src: ${source}; }`, sheetLink, []);
  return /src: (.*); \}$/.exec(face)?.[1] ?? '(none)';
};

describe("a face's sources are resolved against the sheet's own link, as a browser resolves a linked sheet's", () => {
  it.each([
    ['a relative link', 'url(../fonts/x.woff)', `url("${fonts}/x.woff")`],
    ['a link beside the sheet', 'url(x.woff)', 'url("https://cdn.example.com/pkg/css/x.woff")'],
    ['a root-relative link', 'url("/fonts/x.woff")', 'url("https://cdn.example.com/fonts/x.woff")'],
    ['a protocol-relative link', "url('//other.example/x.woff?t=1#iefix')", 'url("https://other.example/x.woff?t=1#iefix")'],
    ['a link of the same scheme without its host', 'url(https:x.woff)', 'url("https://cdn.example.com/pkg/css/x.woff")'],
    ['url in any case, white space inside the brackets', 'URL(  ../fonts/a.woff\n ), Url( "../fonts/b.woff" )', `url("${fonts}/a.woff"), url("${fonts}/b.woff")`],
    ['every source with its hints', 'url("../fonts/x.eot?#iefix") format("embedded-opentype"), url(../fonts/x.woff2) format(woff2) tech(variations), local("A B")', `url("${fonts}/x.eot?#iefix") format("embedded-opentype"), url("${fonts}/x.woff2") format("woff2") tech(variations), local("A B")`],
    ['an escaped url', 'u\\72l(x.woff)', 'url("https://cdn.example.com/pkg/css/x.woff")'],
    ['escapes in the link decoded, and written again as a string', 'url(a\\).woff), url("a\\"b\\\\c.woff"), url(\\61 .woff)', 'url("https://cdn.example.com/pkg/css/a).woff"), url("https://cdn.example.com/pkg/css/a%22b/c.woff"), url("https://cdn.example.com/pkg/css/a.woff")'],
    ['a string link continued on the next line', 'url("../fonts/\\\nx.woff")', `url("${fonts}/x.woff")`],
    ['an absolute link, as the URL parser writes it', 'url(HTTP://Example.COM/a/../b.woff)', 'url("http://example.com/b.woff")'],
    ['a data URL', 'url(data:font/woff;base64,d09GRg==)', 'url("data:font/woff;base64,d09GRg==")'],
  ])('%s', (_label, source, expected) => {
    expect(writtenSource(source)).toBe(expected);
  });

  it.each([
    ['a fragment', 'url(#f), url(x.woff)'],
    ['an empty link', 'url(), url(x.woff)'],
    ['a bad url', 'url(a b), url(x.woff)'],
    ['a url that the end of the text cut off', 'url(x.woff'],
    ['a name that only holds url', 'xurl(x.woff)'],
  ])('leaves out the src of %s', (_label, source) => {
    expect(writtenSource(source)).toBe('(none)');
  });
});
