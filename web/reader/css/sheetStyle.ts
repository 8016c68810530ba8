// A linked style sheet as the gallery puts it into the page. Of the sheet only what can style a
// cell's icon is kept: its font faces, with their links resolved against the sheet's own address
// and each under a family name of its own; the rules whose last compound names a class that a cell
// carries or selects on the class attribute; and the custom properties of the rules that stand for
// the document's root, which here stands for the gallery's list. Each kept rule matches only inside
// that list, so a sheet costs what it draws and reaches nothing of the page around it.

import { identifier, quoted } from './escape';
import { ownFaceName, withResourceFamilies } from './faces';
import { declaredFamilies, fontClassesOf } from './fontClasses';
import { type ComplexSelector, type CompoundSelector, readSelectors, writtenCompounds } from './selectors';
import { type AtRule, type CssRule, type Grammar, readStatements } from './statements';
import { type CSSToken, TokenType, commaPieces, isDelim, isWhitespaceOrComment, tokenValue, trimmed } from './tokens';
import { fragmentsAndData } from './values';
import { type ScopedSelector, writtenDeclarations, writtenRules } from './writer';

/** The gallery's list of cells: the place of a sheet's rules. */
export const galleryListScope = ':where(ul.app-font-list)';

const sheetGrammar = (readsStyleRule?: Grammar['readsStyleRule']): Grammar => ({
  declarationBlocks: new Set(['font-face']),
  groupingBlocks: new Set(['media', 'supports']),
  groupingDepth: 1,
  ...(readsStyleRule === undefined ? {} : { readsStyleRule }),
});

const faceDescriptors: ReadonlySet<string> = new Set([
  'font-style',
  'font-weight',
  'font-stretch',
  'font-display',
  'unicode-range',
  'font-feature-settings',
  'font-variation-settings',
]);

/** A face's link resolved against the sheet's address; null where it names no font file. */
function resolvedLink(link: string, sheetLink: string): string | null {
  if (link === '' || link.startsWith('#') || !URL.canParse(link, sheetLink)) return null;
  return new URL(link, sheetLink).href;
}

const significant = (tokens: readonly CSSToken[]): CSSToken[] => tokens.filter((token) => !isWhitespaceOrComment(token));

/** The strings and names of a function's argument list, or null where it holds anything else. */
function argumentsOf(tokens: readonly CSSToken[]): string[] | null {
  const values: string[] = [];
  for (const piece of commaPieces(tokens)) {
    const [token, ...rest] = significant(piece);
    if (token === undefined || rest.length > 0 || (token[0] !== TokenType.String && token[0] !== TokenType.Ident)) return null;
    values.push(tokenValue(token));
  }
  return values;
}

/** One source of a face's `src`, as we write it; null where it is not a font link or a local face. */
function writtenSource(tokens: readonly CSSToken[], sheetLink: string): string | null {
  const parts = significant(tokens);
  const [first] = parts;
  let index = 1;
  let link: string | null = null;
  if (first?.[0] === TokenType.URL) link = tokenValue(first);
  else if (first?.[0] === TokenType.Function && /^url$/i.test(tokenValue(first)) && parts[1]?.[0] === TokenType.String && parts[2]?.[0] === TokenType.CloseParen) {
    link = tokenValue(parts[1]);
    index = 3;
  } else if (first?.[0] === TokenType.Function && /^local$/i.test(tokenValue(first)) && parts[parts.length - 1]?.[0] === TokenType.CloseParen) {
    const names = parts.slice(1, -1);
    if (names.length === 0 || !names.every((token) => token[0] === TokenType.Ident) && !(names.length === 1 && names[0]?.[0] === TokenType.String)) return null;
    return `local(${quoted(names.map(tokenValue).join(' '))})`;
  }
  if (link === null) return null;
  const resolved = resolvedLink(link, sheetLink);
  if (resolved === null) return null;
  let written = `url(${quoted(resolved)})`;
  // Then its format() and tech() hints.
  while (index < parts.length) {
    const hint = parts[index] as CSSToken;
    const close = parts.findIndex((token, at) => at > index && token[0] === TokenType.CloseParen);
    if (hint[0] !== TokenType.Function || close < 0) return null;
    const name = tokenValue(hint).toLowerCase();
    const values = argumentsOf(parts.slice(index + 1, close));
    if (values === null || (name !== 'format' && name !== 'tech')) return null;
    written += name === 'format' ? ` format(${values.map(quoted).join(', ')})` : ` tech(${values.map(identifier).join(', ')})`;
    index = close + 1;
  }
  return written;
}

/** A face of the sheet as we write it, under its own name: its family, its sources and the descriptors a face uses. */
function writtenFace(rule: AtRule, sheetLink: string, renamed: ReadonlyMap<string, string>): string | null {
  if (rule.name !== 'font-face') return null;
  const declarations: string[] = [];
  let family: string | undefined;
  for (const declaration of rule.declarations ?? []) {
    const name = declaration.name.toLowerCase();
    if (name === 'font-family') {
      const value = withResourceFamilies('font-family', declaration.value, renamed, []);
      const [only, ...rest] = significant(value);
      if (only?.[0] !== TokenType.String || rest.length > 0) return null;
      family = tokenValue(only);
    } else if (name === 'src') {
      const sources = commaPieces(declaration.value).map((piece) => writtenSource(piece, sheetLink));
      if (sources.every((source) => source !== null) && sources.length > 0) declarations.push(`src: ${sources.join(', ')}`);
    } else if (faceDescriptors.has(name)) {
      declarations.push(...writtenDeclarations([declaration], () => false));
    }
  }
  return family === undefined ? null : `@font-face { ${[`font-family: ${quoted(family)}`, ...declarations].map((declaration) => `${declaration};`).join(' ')} }`;
}

const rootNames: ReadonlySet<string> = new Set(['html', 'body']);
const rootPseudoClasses: ReadonlySet<string> = new Set(['root', 'host']);

function isRootCompound({ simples }: CompoundSelector): boolean {
  const [simple, ...rest] = simples;
  if (simple === undefined || rest.length > 0) return false;
  return (simple.kind === 'type' && rootNames.has(simple.name.toLowerCase())) || (simple.kind === 'pseudo-class' && rootPseudoClasses.has(simple.name));
}

/** The compounds at the start of a selector that stand for the document's root, `html body` being two. */
function rootCompounds(selector: ComplexSelector): number {
  let count = 0;
  while (count < selector.compounds.length && isRootCompound(selector.compounds[count] as CompoundSelector)) {
    const combinator = selector.combinators[count - 1];
    if (count > 0 && combinator !== ' ' && combinator !== '>') break;
    count++;
  }
  return count;
}

/** Whether a compound can select a cell's icon: it names one of the classes a cell carries, or tests the class attribute. */
function selectsCell({ simples }: CompoundSelector, cellClasses: ReadonlySet<string>): boolean {
  return simples.some((simple) => (simple.kind === 'class' && cellClasses.has(simple.name)) || (simple.kind === 'attribute' && simple.name.toLowerCase() === 'class'));
}

/**
 * The selector scoped to the list, or null where it selects nothing a cell draws: the document's
 * root at its start stands for the list itself; what stands beside the root no scope can hold.
 */
function scopedToList(selector: ComplexSelector, cellClasses: ReadonlySet<string>): ScopedSelector | null {
  const roots = rootCompounds(selector);
  const last = selector.compounds[selector.compounds.length - 1] as CompoundSelector;
  if (roots === selector.compounds.length) return last.pseudoElement === null ? { text: galleryListScope, itself: true } : null;
  if (!selectsCell(last, cellClasses)) return null;
  if (roots === 0) return { text: `${galleryListScope} ${writtenCompounds(selector)}`, itself: false };
  const combinator = selector.combinators[roots - 1];
  if (combinator !== ' ' && combinator !== '>') return null;
  return { text: `${galleryListScope}${combinator === ' ' ? ' ' : ' > '}${writtenCompounds(selector, roots)}`, itself: false };
}

/** Whether a prelude's tokens name a class of `classes`, the class attribute or the document's root: a first look that most rules fail. */
function namesCellOrRoot(prelude: readonly CSSToken[], classes: ReadonlySet<string>): boolean {
  for (let index = 0; index < prelude.length; index++) {
    const token = prelude[index] as CSSToken;
    const kind = token[0];
    if (kind === TokenType.OpenSquare) return true;
    if (kind === TokenType.Ident) {
      const name = tokenValue(token);
      const previous = prelude[index - 1];
      if (isDelim(previous, '.')) {
        if (classes.has(name)) return true;
      } else if ((previous?.[0] === TokenType.Colon ? rootPseudoClasses : rootNames).has(name.toLowerCase())) {
        return true;
      }
    }
  }
  return false;
}

/** Whether a rule's block may hold what a cell needs, judged on its selectors before the block is read. */
function mayStyleCell(prelude: readonly CSSToken[], entryClasses: ReadonlySet<string>): boolean {
  // A plain class, `.name` with at most a pseudo-element, may be a font class, which the faces
  // decide once all of them are read.
  if (!namesCellOrRoot(prelude, entryClasses) && commaPieces(prelude).every((piece) => trimmed(piece).length > 5)) return false;
  return readSelectors(prelude).some((selector) => {
    if (selector === null) return false;
    const last = selector.compounds[selector.compounds.length - 1] as CompoundSelector;
    const plain = selector.compounds.length === 1 && last.simples.length === 1 && last.simples[0]?.kind === 'class';
    return plain || rootCompounds(selector) === selector.compounds.length || selectsCell(last, entryClasses);
  });
}

/** The classes that the gallery gives a sheet entry's cell, besides its font class. */
export function entryClasses(names: readonly string[]): Set<string> {
  const classes = new Set(['iconfont']);
  for (const name of names) for (const part of name.split(/[\t\n\f\r ]+/)) if (part !== '') classes.add(part);
  return classes;
}

/**
 * The sheet's text as the gallery puts it into the page, for the cells of the entries named
 * `names`: its kept rules written out by us, one a line, scoped to the gallery's list, with every
 * face renamed in each rule that names it and every family list of a face followed by the sheet's
 * other faces.
 */
export function writeSheetStyle(text: string, sheetLink: string, names: readonly string[]): string {
  const classes = entryClasses(names);
  const rules: CssRule[] = readStatements(text, sheetGrammar((prelude) => mayStyleCell(prelude, classes)));
  const renamed = new Map<string, string>();
  for (const [key, family] of declaredFamilies(rules)) renamed.set(key, ownFaceName(family));
  const families = [...renamed.values()];
  const cellClasses = new Set([...classes, ...fontClassesOf(rules)]);
  return writtenRules(rules, {
    keepsLink: fragmentsAndData,
    scoped: (selector) => scopedToList(selector, cellClasses),
    value: (declaration) => withResourceFamilies(declaration.name, declaration.value, renamed, families),
    atRule: (rule) => writtenFace(rule, sheetLink, renamed),
  }).join('\n');
}

/** The statements of a sheet as the allow-list reads them, every style rule's block among them. */
export const readSheet = (text: string): CssRule[] => readStatements(text, sheetGrammar());

/** The font classes of a text that `writeSheetStyle` wrote, read on its rules as they stand inside the list. */
export function sheetFontClasses(styleText: string): string[] {
  return fontClassesOf(readSheet(styleText.replaceAll(`${galleryListScope} `, '')));
}

