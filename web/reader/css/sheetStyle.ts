// A linked style sheet as the gallery puts it into the page. Of the sheet only what can style a
// cell's icon is kept: its font faces, with their links resolved against the sheet's own address
// and each under a family name of its own; the rules whose last compound names a class that a cell
// carries or selects on the class attribute; and the custom properties of the rules that stand for
// the document's root, which here stands for the gallery's list. Each kept rule matches only inside
// that list, so a sheet costs what it draws and reaches nothing of the page around it.

import { ownFaceName, withResourceFamilies } from './faces';
import { declaredFamilies, fontClassesOf, leadingFaceFamilies } from './fontClasses';
import { cellSelectors, entryClasses, galleryListScope, mayStyleCell, scopedToList } from './listScope';
import { type ComplexSelector, readSelectors } from './selectors';
import { writtenFace } from './sheetFaces';
import { type CssRule, type Grammar, readStatements } from './statements';
import type { CSSToken } from './tokens';
import { fragmentsAndData } from './values';
import { writtenRules } from './writer';

const sheetGrammar = (judges: Pick<Grammar, 'readsStyleRule' | 'mayReadPlainRule'> = {}): Grammar => ({
  declarationBlocks: new Set(['font-face']),
  groupingBlocks: new Set(['media', 'supports']),
  groupingDepth: 1,
  ...judges,
});

/**
 * The sheet's text as the gallery puts it into the page, for the cells of the entries named
 * `names`: its kept rules written out by us, one a line, scoped to the gallery's list, with every
 * face renamed in each rule that names it and every family list of a face followed by the sheet's
 * other faces.
 */
export function writeSheetStyle(text: string, sheetLink: string, names: readonly string[]): string {
  const classes = entryClasses(names);
  // The selectors of the rules read, as they were read to judge them.
  const read = new Map<readonly CSSToken[], ReadonlyArray<ComplexSelector | null>>();
  const readsStyleRule = (prelude: readonly CSSToken[]): boolean => {
    const selectors = cellSelectors(prelude, classes);
    if (selectors !== null) read.set(prelude, selectors);
    return selectors !== null;
  };
  const mayReadPlainRule = (prelude: string): boolean => mayStyleCell(prelude, classes);
  const rules: CssRule[] = readStatements(text, sheetGrammar({ readsStyleRule, mayReadPlainRule }));
  const declared = declaredFamilies(rules);
  const renamed = new Map<string, string>();
  for (const [key, family] of declared) renamed.set(key, ownFaceName(family));
  const families = [...renamed.values()];
  const cellClasses = new Set([...classes, ...fontClassesOf(rules, declared)]);
  return writtenRules(rules, {
    keepsLink: fragmentsAndData,
    selectors: (prelude) => read.get(prelude) ?? readSelectors(prelude),
    scoped: (selector) => scopedToList(selector, cellClasses),
    value: (declaration) => withResourceFamilies(declaration.name, declaration.value, renamed, families),
    atRule: (rule) => writtenFace(rule, sheetLink, renamed),
  }).join('\n');
}

/** The statements of a sheet as the allow-list reads them, every style rule's block among them. */
export const readSheet = (text: string): CssRule[] => readStatements(text, sheetGrammar());

/** What draws a written sheet's cells: its font classes, and the families of its faces that its rules draw in first. */
export interface SheetFonts {
  readonly fontClasses: readonly string[];
  readonly faceFamilies: readonly string[];
}

/**
 * The font classes and the leading face families of a text that `writeSheetStyle` wrote, read on
 * its rules as they stand inside the list. Its rules stand one a line, and only the faces and the
 * rules that give a font count here: the icons' own rules, most of the text, are not read again.
 */
export function sheetFonts(styleText: string): SheetFonts {
  // What decides is in a rule's block: the list's own class names a font too.
  const fontRules = styleText.split('\n').filter((rule) => rule.includes('font', rule.indexOf('{')));
  const rules = readSheet(fontRules.join('\n').replaceAll(`${galleryListScope} `, ''));
  const declared = declaredFamilies(rules);
  return { fontClasses: fontClassesOf(rules, declared), faceFamilies: leadingFaceFamilies(rules, declared) };
}
