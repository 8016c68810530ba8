// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FontItem } from '../reader/records';
import { highlightPieces, shownPositions } from './highlight';
import { highlightedName } from './iconCells';

const item = (name: string, icon = '&#59000;'): FontItem => ({ name, type: 'css', icon });

// Marked stretches in brackets: "[Add]-[add]".
function marked(name: string, keyword: string): string {
  return highlightPieces(name, keyword)
    .map((piece) => (piece.marked ? `[${piece.text}]` : piece.text))
    .join('');
}

describe('the filter: literal, case-sensitive, in order', () => {
  const fonts = [item('add-home'), item('Add-add'), item('(copy)'), item('a.b*c\\d'), item(' spaced'), item(''), item('Add-add'), item('home')];
  it.each([
    ['', fonts.map((font) => font.name)],
    ['Add', ['Add-add', 'Add-add']],
    ['add', ['add-home', 'Add-add', 'Add-add']],
    ['(', ['(copy)']],
    ['.', ['a.b*c\\d']],
    ['*', ['a.b*c\\d']],
    ['\\', ['a.b*c\\d']],
    [' ', [' spaced']],
    ['home ', []],
    ['HOME', []],
  ])('keyword %j shows %j', (keyword, names) => {
    expect(shownPositions(fonts, keyword).map((position) => fonts[position]!.name)).toEqual(names);
  });

  it('keeps duplicates as separate entries', () => {
    expect(shownPositions(fonts, 'Add')).toEqual([1, 6]);
  });
});

describe('the highlight: case-insensitive, touching stretches merged', () => {
  it.each([
    ['Add-add', 'add', '[Add]-[add]'],
    ['aab', 'a', '[aa]b'],
    ['abab', 'ab', '[abab]'],
    ['aaa', 'aa', '[aa]a'],
    ['a(b)(c', '(', 'a[(]b)[(]c'],
    ['x.y.z', '.', 'x[.]y[.]z'],
    ['a*b', '*', 'a[*]b'],
    ['C:\\path', '\\', 'C:[\\]path'],
    [' home', ' ', '[ ]home'],
    ['home', '', 'home'],
    ['STRASSE straße', 'ß', 'STRASSE stra[ß]e'],
    ['ıi', 'I', 'ı[i]'],
    ['ÄPFEL äpfel', 'ä', '[Ä]PFEL [ä]pfel'],
    ['😀a😀A', 'a', '😀[a]😀[A]'],
  ])('%j with %j marks %j', (name, keyword, expected) => {
    expect(marked(name, keyword)).toBe(expected);
  });

  it('cuts ASCII names as the character by character rule does', () => {
    // A trailing "é" sends the same name down the character by character rule.
    let seed = 7;
    const pick = (alphabet: string): string => alphabet[(seed = (seed * 48271) % 2147483647) % alphabet.length]!;
    for (let round = 0; round < 2000; round += 1) {
      const name = Array.from({ length: 1 + (round % 9) }, () => pick('aAb-')).join('');
      const keyword = Array.from({ length: 1 + (round % 3) }, () => pick('aAb')).join('');
      expect(`${marked(name, keyword)}é`, `${name} / ${keyword}`).toBe(marked(`${name}é`, keyword));
    }
  });

  it('gives an empty name no pieces', () => {
    expect(highlightPieces('', '')).toEqual([]);
    expect(highlightPieces('', 'a')).toEqual([]);
  });

  it('renders one span of plain spans and marks, without classes or inline style', () => {
    expect(highlightedName('add', 'Add-add-home').outerHTML).toBe('<span><mark>Add</mark><span>-</span><mark>add</mark><span>-home</span></span>');
    expect(highlightedName('', '<b>x</b>').outerHTML).toBe('<span><span>&lt;b&gt;x&lt;/b&gt;</span></span>');
    expect(highlightedName('', '').outerHTML).toBe('<span></span>');
  });
});
