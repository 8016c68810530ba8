import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { entryFontClass, fontClassesOf } from './fontClasses';
import { readSheet } from './sheetStyle';

const sheetFontClasses = (text: string): string[] => fontClassesOf(readSheet(text));

const face = (family: string): string => `@font-face { font-family: ${family}; src: url("../fonts/f.woff") format("woff"); }`;

// Each shape as the package writes it, cut down to its face, its font rules and one icon.
describe("a sheet's font classes", () => {
  it.each([
    ['Font Awesome 4 (the font shorthand)', `${face("'FontAwesome'")} .fa { display: inline-block; font: normal normal normal 14px/1 FontAwesome; font-size: inherit; } .fa-music:before { content: "\\f001"; }`, ['fa']],
    ['Material Design Icons (a pseudo-element and a second class)', `${face('"Material Design Icons"')} .mdi:before,\n.mdi-set { display: inline-block; font: normal normal normal 24px/1 "Material Design Icons"; } .mdi-account::before { content: "\\F0004"; }`, ['mdi', 'mdi-set']],
    ['Tabler (important)', `${face('"tabler-icons"')} .ti { font-family: "tabler-icons" !important; } .ti-abacus:before { content: "\\f05c"; }`, ['ti']],
    ['Line Awesome (three families, in a condition)', `${face("'Line Awesome Brands'")} .lab { font-family: 'Line Awesome Brands'; } ${face("'Line Awesome Free'")} @media all { .la,\n.las { font-family: 'Line Awesome Free'; font-weight: 900; } } .la.la-meetup { font-family: 'Line Awesome Brands'; }`, ['lab', 'la', 'las']],
    ['Bootstrap Icons (a class among attribute tests)', `${face('"bootstrap-icons"')} .bi::before, [class^="bi-"]::before { font-family: bootstrap-icons !important; }`, ['bi']],
    ['Remix Icon (attribute tests only)', `${face('"remixicon"')} [class^="ri-"], [class*=" ri-"] { font-family: 'remixicon' !important; }`, []],
    ['a family the sheet does not declare', `${face('"icons"')} .x { font-family: Arial; } .y { font-family: "Icons", sans-serif; }`, ['y']],
    ['selectors that are not one class', `${face('f')} .a .b, .c > .d, .e:hover, .g.h, div.k, .m :before { font-family: f; }`, []],
    ['a face named by a string in one place and names in another', `${face('"Weather Icons"')} .wi { font-family: Weather Icons; }`, ['wi']],
    ['Font Awesome 6 (a var() fallback, and the brands under their own classes)', `${face('"Font Awesome 6 Free"')} ${face("'Font Awesome 6 Brands'")} .fa { font-family: var(--fa-style-family, "Font Awesome 6 Free"); font-weight: var(--fa-style, 900); } .fab,
.fa-brands { font-family: 'Font Awesome 6 Brands'; }`, ['fa', 'fab', 'fa-brands']],
    ['a var() without a fallback', `${face('f')} .a { font-family: var(--f); }`, []],
  ])('%s', (_, text, classes) => {
    expect(sheetFontClasses(text)).toEqual(classes);
  });

  it.each([
    ['@mdi/font/css/materialdesignicons.css', ['mdi', 'mdi-set']],
    ['bootstrap-icons/font/bootstrap-icons.css', ['bi']],
    ['remixicon/fonts/remixicon.css', []],
    ['fontawesome-free-5/css/all.css', ['fab', 'far', 'fa', 'fas']],
    ['fontawesome-free-6/css/all.css', ['fa', 'fas', 'fa-classic', 'fa-solid', 'far', 'fa-regular', 'fab', 'fa-brands']],
  ])('of the real sheet %s are %j', (path, classes) => {
    expect(sheetFontClasses(readFileSync(new URL(`../../node_modules/${path}`, import.meta.url), 'utf8'))).toEqual(classes);
  });
});

describe("an entry's font class", () => {
  it.each([
    ['mdi-account', ['mdi', 'mdi-set'], 'mdi'],
    ['fa-music', ['fa'], 'fa'],
    // The sheet's only font class, whatever the name begins with.
    ['bxs-castle', ['bx'], 'bx'],
    ['la-500px', ['lab', 'la', 'las'], 'la'],
    ['lar-x', ['lab', 'la', 'las'], undefined],
    ['icon-home', [], undefined],
    ['fa', ['fa', 'fab'], 'fa'],
  ])('of %j among %j is %j', (name, classes, fontClass) => {
    expect(entryFontClass(name, classes)).toBe(fontClass);
  });
});
