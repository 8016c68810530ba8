import { describe, expect, it } from 'vitest';
import { detectLinkKind } from './linkKind';
import { localFileMime } from './localFile';

describe('detectLinkKind', () => {
  it.each([
    ['', 'unknown'],
    ['https://example.com/iconfont.js', 'svg'],
    ['https://example.com/iconfont.ttf', 'ttf'],
    ['https://example.com/iconfont.css', 'css'],
    ['https://example.com/iconfont.woff', 'woff'],
    ['https://example.com/iconfont.woff2', 'woff'],
    ['https://example.com/data.json', 'svg'],
    ['https://jsdelivr.example/font/icons.otf', 'unknown'],
    ['https://cdn.jsdelivr.net/npm/icons/font.woff', 'svg'],
    ['https://example.com/iconfont.TTF', 'unknown'],
    ['https://example.com/icons.svg', 'unknown'],
    ['https://example.com/iconfont.otf', 'unknown'],
    ['https://example.com/style.css?v=app.js', 'svg'],
    ['https://example.com/font.ttf#theme.css', 'ttf'],
    ['https://fonts.ttf.example/download?id=1', 'ttf'],
    ['https://example.com/get?file=a.ttf', 'ttf'],
    ['  https://example.com/a.css  ', 'css'],
    ['.woff.css', 'css'],
    ['js', 'unknown'],
  ])('gives %j the kind %s', (link, kind) => {
    expect(detectLinkKind(link)).toBe(kind);
  });
});

describe('localFileMime', () => {
  it.each([
    ['iconfont.ttf', 'ttf'],
    ['iconfont.woff', 'woff'],
    ['iconfont.js', 'js'],
    ['ICONFONT.TTF', 'TTF'],
    ['icon.font.woff', 'woff'],
    ['iconfont', 'iconfont'],
    ['iconfont.', ''],
    ['.js', 'js'],
    ['', ''],
  ])('takes %j to %j', (name, mime) => {
    expect(localFileMime(name)).toBe(mime);
  });
});
