import { describe, expect, it } from 'vitest';
import { type CssRule, type Grammar, readDeclarations, readStatements } from './statements';
import { writtenValue } from './values';

const grammar: Grammar = { declarationBlocks: new Set(['font-face']), groupingBlocks: new Set(['media']), groupingDepth: 1 };

/** The statements as short texts: a rule's prelude and its declarations, a group's rules inside brackets. */
function shapes(rules: readonly CssRule[]): string[] {
  return rules.map((rule) => {
    const prelude = writtenValue(rule.prelude);
    if (rule.kind === 'at-rule' && rule.rules !== undefined) return `@${rule.name} ${prelude} [${shapes(rule.rules).join(' ')}]`;
    const declarations = (rule.declarations ?? []).map(({ name, value }) => `${name}=${writtenValue(value)}`).join(';');
    return `${rule.kind === 'at-rule' ? `@${rule.name} ` : ''}${prelude}{${declarations}}`;
  });
}

describe('the statements of a style text', () => {
  it.each([
    ['rules and their declarations', '.a { color: red; margin: 0 1px } .b{}', ['.a{color=red;margin=0 1px}', '.b{}']],
    ['a face, whose block holds declarations', '@font-face { font-family: f; src: url(a.woff) }', ['@font-face {font-family=f;src=url(a.woff)}']],
    ['a group one level deep', '@media (x) { .a { b: c } .d { e: f } }', ['@media (x) [.a{b=c} .d{e=f}]']],
    ['a rule holding a nested rule, left out whole; what follows it read on', '.a { b: c; .d { e: f } g: h } .i { j: k }', ['.i{j=k}']],
    ['a group inside a group, left out whole', '@media (x) { @media (y) { .a { b: c } } .d { e: f } }', ['@media (x) [.d{e=f}]']],
    ['an at-rule the grammar does not know, passed over', '@keyframes k { from { a: b } } @import "x"; .a { b: c }', ['.a{b=c}']],
    ['a closer that closes nothing, which spoils the prelude it stands in', '} .a { b: c } .d { e: f }', ['.d{e=f}']],
    ['a semicolon in a style rule\'s prelude, which spoils it', '.a; .b { c: d } .e { f: g }', ['.e{f=g}']],
    ['braces inside brackets, which end nothing', '.a { b: (c } d) } .e { f: g }', ['.a{}', '.e{f=g}']],
    ['declarations that are none', '.a { : b; c; 1: d; e: f }', ['.a{e=f}']],
    ['a block the end of the text leaves open', '@media (x) { .a { b: c', ['@media (x) [.a{b=c}]']],
    ['a string the end of the text cuts off, which is left out', '.a { b: c; d: "e', ['.a{b=c}']],
  ])('%s', (_, text, expected) => {
    expect(shapes(readStatements(text, grammar))).toEqual(expected);
  });

  it('passes over blocks nested as deep as the text allows, in one pass', () => {
    expect(shapes(readStatements(`${'.a {'.repeat(200_000)}${'}'.repeat(200_000)} .b { c: d }`, grammar))).toEqual(['.b{c=d}']);
  });

  it('reads a style attribute as declarations, and ends at a closer it cannot hold', () => {
    expect(readDeclarations('fill: red; stroke: url(#a) } .x { y: z').map(({ name, value }) => `${name}=${writtenValue(value)}`)).toEqual(['fill=red', 'stroke=url(#a)']);
  });
});
