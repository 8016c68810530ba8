// Most icon sheets draw an icon through two classes: a base class that gives the font
// (`<i class="fa fa-music">`, `mdi mdi-account`, `bx bxs-castle`) and the icon's own class that
// gives its code. The gallery's cell carries the icon's class as its name, so it also needs the
// base class to draw. The sheet names that class itself: its font classes are the plain class
// selectors (one class, at most `::before` or `::after` after it) of the rules that give a family
// which the sheet declares in a font face, in a family list, a `font` shorthand or a `var()`
// fallback.

import { familyKey, givenFamilies, namedFamilies } from './faces';
import { plainClass, readSelectors } from './selectors';
import type { CssRule, StyleRule } from './statements';

/** Every style rule and font face of the statements, those inside conditions included, in order. */
export function allRules(rules: readonly CssRule[]): CssRule[] {
  const all: CssRule[] = [];
  // Conditions stand one level deep, so one look inside each is all there is.
  for (const rule of rules) {
    if (rule.kind === 'at-rule' && rule.rules !== undefined) for (const inner of rule.rules) all.push(inner);
    else all.push(rule);
  }
  return all;
}

/** The families the sheet's faces declare, each once by its key, in the order of the text, as written. */
export function declaredFamilies(rules: readonly CssRule[]): Map<string, string> {
  const families = new Map<string, string>();
  for (const rule of allRules(rules)) {
    if (rule.kind !== 'at-rule' || rule.name !== 'font-face') continue;
    for (const declaration of rule.declarations ?? []) {
      if (declaration.name.toLowerCase() !== 'font-family') continue;
      const [family] = namedFamilies('font-family', declaration.value);
      if (family !== undefined && !families.has(familyKey(family.family))) families.set(familyKey(family.family), family.family);
    }
  }
  return families;
}

/** The rule's selectors that are one class, at most with a pseudo-element: its plain classes. */
function plainClasses(rule: StyleRule): string[] {
  return readSelectors(rule.prelude)
    .map(plainClass)
    .filter((name): name is string => name !== null);
}

const noFamilies: readonly string[][] = [];

/** The families, by key, that each of a rule's font declarations gives its elements, in the order of each. */
function fontDeclarationFamilies(rule: StyleRule): readonly string[][] {
  // Most rules give no font: they share one empty list.
  let families: string[][] | null = null;
  for (const { name, value } of rule.declarations) {
    // `font` and `font-family` only: most properties are not lowered to be compared.
    if (name.length !== 4 && name.length !== 11) continue;
    const property = name.toLowerCase();
    if (property === 'font-family' || property === 'font') (families ??= []).push(givenFamilies(property, value).map(familyKey));
  }
  return families ?? noFamilies;
}

/** The sheet's font classes, in the order of the text, each once; `declared` is what `declaredFamilies` finds in `rules`. */
export function fontClassesOf(rules: readonly CssRule[], declared: ReadonlyMap<string, string> = declaredFamilies(rules)): string[] {
  const fontClasses = new Set<string>();
  for (const rule of allRules(rules)) {
    if (rule.kind !== 'style' || !fontDeclarationFamilies(rule).some((families) => families.some((family) => declared.has(family)))) continue;
    for (const name of plainClasses(rule)) fontClasses.add(name);
  }
  return [...fontClasses];
}

/**
 * The families of the sheet's faces that its style rules draw in first, each once as its face
 * declares it, in the order of the text: of each font declaration, the first family that is one of
 * the sheet's faces. The faces after it only draw what that face lacks. `declared` is what
 * `declaredFamilies` finds in `rules`.
 */
export function leadingFaceFamilies(rules: readonly CssRule[], declared: ReadonlyMap<string, string> = declaredFamilies(rules)): string[] {
  const leading = new Map<string, string>();
  for (const rule of allRules(rules)) {
    if (rule.kind !== 'style') continue;
    for (const families of fontDeclarationFamilies(rule)) {
      const key = families.find((family) => declared.has(family));
      if (key !== undefined) leading.set(key, declared.get(key) as string);
    }
  }
  return [...leading.values()];
}

/**
 * The font class that an entry named `name` is drawn through: the one its name begins with before
 * its first "-", or else the sheet's only one; none when the sheet has several and none fits.
 */
export function entryFontClass(name: string, fontClasses: readonly string[]): string | undefined {
  const hyphen = name.indexOf('-');
  const prefix = hyphen < 0 ? name : name.slice(0, hyphen);
  if (fontClasses.includes(prefix)) return prefix;
  return fontClasses.length === 1 ? fontClasses[0] : undefined;
}

