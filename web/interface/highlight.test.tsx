// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { FontItem } from '../reader/records';
import { filterFonts, highlightPieces } from './highlight';
import { highlighted } from './Highlighter';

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
    expect(filterFonts(fonts, keyword).map((font) => font.name)).toEqual(names);
  });

  it('keeps duplicates as separate entries', () => {
    const shown = filterFonts(fonts, 'Add');
    expect(shown[0]).toBe(fonts[1]);
    expect(shown[1]).toBe(fonts[6]);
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

  it('gives an empty name no pieces', () => {
    expect(highlightPieces('', '')).toEqual([]);
    expect(highlightPieces('', 'a')).toEqual([]);
  });

  it('renders one span of plain spans and marks, without classes or inline style', () => {
    const { container } = render(highlighted('add', 'Add-add-home'));
    expect(container.innerHTML).toBe('<span><mark>Add</mark><span>-</span><mark>add</mark><span>-home</span></span>');
    expect(render(highlighted('', '')).container.innerHTML).toBe('<span></span>');
  });
});
