import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { tokenize } from '@csstools/css-tokenizer';
import { describe, expect, it } from 'vitest';
import { type CssTokenKind, cssTokens } from './cssTokens';

// A conforming tokenizer is the reference: every token of ours is its token, with the same kind,
// extent and value. Numbers, percentages and dimensions are one kind here.
const kinds: Record<string, CssTokenKind> = {
  'ident-token': 'ident',
  'function-token': 'function',
  'at-keyword-token': 'at-keyword',
  'hash-token': 'hash',
  'string-token': 'string',
  'bad-string-token': 'bad-string',
  'url-token': 'url',
  'bad-url-token': 'bad-url',
  'number-token': 'number',
  'percentage-token': 'number',
  'dimension-token': 'number',
  'whitespace-token': 'whitespace',
  'delim-token': 'delim',
  'CDO-token': 'cdo',
  'CDC-token': 'cdc',
  '(-token': '(',
  ')-token': ')',
  '[-token': '[',
  ']-token': ']',
  '{-token': '{',
  '}-token': '}',
  'colon-token': ':',
  'semicolon-token': ';',
  'comma-token': ',',
};
const withValue: ReadonlySet<CssTokenKind> = new Set(['ident', 'function', 'at-keyword', 'hash', 'string', 'url', 'delim']);

function expectReferenceTokens(text: string): void {
  const expected: string[] = [];
  for (const [type, , start, end, data] of tokenize({ css: text })) {
    if (type === 'comment' || type === 'EOF-token') continue;
    const kind = kinds[type] ?? type;
    const value = withValue.has(kind) && data !== null && typeof data === 'object' && 'value' in data ? String(data.value) : '';
    expected.push(`${kind} ${start}-${end + 1} ${JSON.stringify(value)}`);
  }
  const actual = cssTokens(text).map(({ kind, start, end, value }) => `${kind} ${start}-${end} ${JSON.stringify(withValue.has(kind) ? value : '')}`);
  expect(actual, JSON.stringify(text.slice(0, 300))).toEqual(expected);
}

describe('cssTokens cuts CSS as a conforming tokenizer cuts it', () => {
  // No NUL among the pieces: CSS Syntax reads NUL as U+FFFD before it cuts tokens, and the
  // reference tokenizer does not.
  it('on random texts of the pieces that matter', () => {
    const pieces = ['url(', 'URL(', 'u\\72l(', '\\75 rl(', '\\url(', 'url( ', '@import ', '@im\\70ort', ' ', '\n', '\t', '\r\n', '\r', '\f', '"', "'", '\\', '\\\n', '\\\r\n', ')', '(', '[', ']', '{', '}', ':', ';', ',', '/*', '*/', '/', 'a.woff', '../f/x.woff?v=1#i', '#frag', 'https://x.example/a', '-', '--', '-->', '<!--', '<', '!', '1', '1e3', '1E+3', '1e', '+.5', '-.5e-2', '.', '+', '%', '#', '#-', '@', '@-', 'x', '_', '\\"', '\\)', '\\61 ', '\\0', '\\110000', '\\d800', '\\61\r\n', '\u00e9', '\u{1f600}', '\ud800', '\u0001', '\u007f'];
    let seed = 1216;
    const random = (below: number): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return Math.floor((seed / 2147483648) * below);
    };
    for (let round = 0; round < 5000; round++) expectReferenceTokens(Array.from({ length: random(20) }, () => pieces[random(pieces.length)]).join(''));
  });

  it.each([
    '@mdi/font/css/materialdesignicons.css',
    'bootstrap-icons/font/bootstrap-icons.min.css',
    'remixicon/fonts/remixicon.css',
    '/usr/share/fonts-font-awesome/css/font-awesome.css',
  ])('on the real sheet %s', (path) => {
    expectReferenceTokens(readFileSync(path.startsWith('/') ? path : fileURLToPath(new URL(`../node_modules/${path}`, import.meta.url)), 'utf8'));
  });

  it('reads NUL as U+FFFD', () => {
    expect(cssTokens('\0url(a\0)').map(({ kind, value }) => [kind, value])).toEqual([
      ['function', '\ufffdurl'],
      ['ident', 'a\ufffd'],
      [')', ')'],
    ]);
  });

  it.each([
    ['a string', 'a: "x\\"y" z', '"x\\"y"', 'x\\"y'],
    ['a string the text ends', "a: 'x", "'x", 'x'],
    ['a url', 'a: url(  x\\)y  ) z', 'url(  x\\)y  )', 'x\\)y'],
    ['a url the text ends', 'a: url( x ', 'url( x ', 'x'],
  ])('keeps where the value of %s stands', (_label, text, token, written) => {
    const [found] = cssTokens(text).filter(({ kind }) => kind === 'string' || kind === 'url');
    expect(found && [text.slice(found.start, found.end), text.slice(found.valueStart, found.valueEnd)]).toEqual([token, written]);
  });
});
