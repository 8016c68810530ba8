import { describe, expect, it } from 'vitest';
import { cellSelectors, mayStyleCell } from './listScope';
import { blocksEnd, plainPreludeEnd, statementStart } from './passOver';
import { readStatements } from './statements';
import { type CSSToken, CssTokens, TokenType, trimmed, visitCssTokens } from './tokens';

function tokensOf(text: string): Array<{ token: CSSToken; mended: boolean }> {
  const all: Array<{ token: CSSToken; mended: boolean }> = [];
  visitCssTokens(text, (token, mended) => all.push({ token, mended }));
  return all;
}

// Pieces of style text that tokenize in every way the scans must tell apart: braces in strings,
// comments and unquoted urls, escapes, strings cut off, markup comment delimiters, at-rules.
const pieces = [
  '.a', '.b', '.icon-a', 'html', ':root', 'i', ' ', '\n', '\r\n', '\f', '\t', '{', '}', '{', '}', ';', ':', ',', '(', ')', ':not(', 'a:hover',
  '"', "'", '"{}"', "'}{'", '"a\nb', '/*', '*/', '/* } { */', 'url(', 'url(a{b)', 'URL(x}', 'uRl( "}" )', 'curl(', '\\', '\\7b ', '\\}', 'a\\',
  '@media x', '@font-face', '[class^="x"]', '[', ']', '-->', '<!--', '--', '>', '+', '~', '*', '#333', 'é', '\u0000', 'color: red',
  'content: "\\e001"', '::before', '.x::before', '0.5', '1e3', '.5x', '!important',
];

function randomText(random: () => number, length: number): string {
  let text = '';
  for (let index = 0; index < length; index++) text += pieces[Math.floor(random() * pieces.length)];
  return text;
}

// A small deterministic generator, so that a failure can be run again.
function seeded(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

/** Where the tokens close the blocks that the token at `opened` opens, `depth` deep, counting braces alone; -1 when they never do. */
function closedByTokens(all: ReadonlyArray<{ token: CSSToken }>, opened: number, depth: number): number {
  let open = depth;
  for (let index = opened + 1; index < all.length; index++) {
    const kind = (all[index] as { token: CSSToken }).token[0];
    if (kind === TokenType.OpenCurly) open++;
    else if (kind === TokenType.CloseCurly && --open === 0) return (all[index] as { token: CSSToken }).token[3] + 1;
  }
  return -1;
}

// What may stand in a prelude that the scan calls plain, as the tokenizer cuts it.
const plainKinds: ReadonlySet<TokenType> = new Set([TokenType.Ident, TokenType.Function, TokenType.Hash, TokenType.Delim, TokenType.Number, TokenType.Percentage, TokenType.Dimension, TokenType.Whitespace, TokenType.Colon, TokenType.Comma, TokenType.OpenParen, TokenType.CloseParen]);

describe('passing over on the characters agrees with the tokens', () => {
  it('ends a block where its braces close, or gives up', () => {
    const random = seeded(7);
    for (let round = 0; round < 3000; round++) {
      const text = randomText(random, 24);
      const all = tokensOf(text);
      all.forEach(({ token }, index) => {
        if (token[0] !== TokenType.OpenCurly) return;
        for (const depth of [1, 2]) {
          const end = blocksEnd(text, token[3] + 1, depth);
          if (end >= 0) expect([text, depth, end]).toEqual([text, depth, closedByTokens(all, index, depth)]);
        }
      });
    }
  });

  it('calls a prelude plain only where its tokens are plain, up to the brace that opens its block', () => {
    const random = seeded(11);
    let plain = 0;
    for (let round = 0; round < 3000; round++) {
      const text = randomText(random, 12);
      const all = tokensOf(text);
      all.forEach(({ token }, first) => {
        const start = statementStart(text, token[2]);
        if (start !== token[2]) return;
        const end = plainPreludeEnd(text, start);
        if (end < 0) return;
        plain++;
        let parens = 0;
        let index = first;
        for (; (all[index]?.token[2] ?? end) < end; index++) {
          const { token: inside, mended } = all[index] as { token: CSSToken; mended: boolean };
          expect([text, mended, plainKinds.has(inside[0]), inside[3] < end]).toEqual([text, false, true, true]);
          parens += inside[0] === TokenType.Function || inside[0] === TokenType.OpenParen ? 1 : inside[0] === TokenType.CloseParen ? -1 : 0;
          expect(parens).toBeGreaterThanOrEqual(0);
        }
        expect([text, parens, all[index]?.token[0], all[index]?.token[2]]).toEqual([text, 0, TokenType.OpenCurly, end]);
      });
    }
    expect(plain).toBeGreaterThan(1000);
  });

  it('reads every prelude that the rule judge would read', () => {
    const selectorPieces = ['.icon-a', '.b', '.fa', 'html', 'BODY', ':root', ':host', 'i', 'a', ' ', ', ', '>', '+', '~', '*', '.', '#x', ':hover', '::before', ':before', ':not(.b)', ':nth-child(2n+1)', '-', '_x', '1'];
    const classes = new Set(['icon-a', 'iconfont']);
    const random = seeded(5);
    for (let round = 0; round < 20000; round++) {
      let prelude = '';
      for (let index = 1 + Math.floor(random() * 6); index > 0; index--) prelude += selectorPieces[Math.floor(random() * selectorPieces.length)];
      if (plainPreludeEnd(`${prelude}{`, 0) < 0) continue;
      const read = cellSelectors(trimmed(tokensOf(prelude).map(({ token }) => token)), classes) !== null;
      if (read) expect([prelude, mayStyleCell(prelude, classes)]).toEqual([prelude, true]);
    }
  });

  it.each([
    ['braces in strings and comments', '.a { b: "}"; c: \'{\'; /* } */ } .z', '.a { b: "}"; c: \'{\'; /* } */ }'],
    ['blocks inside the block', '.a { .b { c: d } } .z', '.a { .b { c: d } }'],
    ['an unquoted url, which may hold a brace', '.a { b: url(x}y) } .z', null],
    ['an escape', '.a { b: \\} } .z', null],
    ['a string a line break cuts off', '.a { b: "x\n} } .z', null],
    ['a block never closed', '.a { b: c', null],
    ['a prelude that is not plain', '.a[title="x"] { b: c } .z', null],
  ])('passes over a rule with %s, or gives it back to the tokens', (_, text, passed) => {
    const tokens = new CssTokens(text);
    const done = tokens.passOverRule(() => false);
    expect(done ? text.slice(0, (tokens.next() as CSSToken)[2]).trimEnd() : null).toEqual(passed);
  });

  it('gives the place where a scan gave up, which is not scanned again before the tokens pass it', () => {
    const block = `.a { ${'b: c; '.repeat(20_000)}d: \\x; }\n`;
    expect(~blocksEnd(block, 4, 1)).toBe(block.indexOf('\\'));
    // Blocks that a late escape keeps from being passed over cost their length, not its square.
    const rules = readStatements(`${block.repeat(10)}.z { e: f }`, { declarationBlocks: new Set(), groupingBlocks: new Set(), groupingDepth: 0, readsStyleRule: (prelude) => prelude.some((token) => token[1] === 'z') });
    expect(rules.map((rule) => rule.declarations?.length)).toEqual([1]);
  });
});
