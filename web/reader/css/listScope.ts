// Which of a sheet's selectors can style a cell of the gallery's list, and how each is scoped to
// the list: the document's root at a selector's start stands for the list itself, and a selector
// is kept only where its last compound names a class that a cell carries or tests the class
// attribute.

import { type ComplexSelector, type CompoundSelector, plainClass, readSelectors, writtenCompounds } from './selectors';
import { type CSSToken, TokenType, isDelim, tokenValue } from './tokens';
import type { ScopedSelector } from './writer';

/** The gallery's list of cells: the place of a sheet's rules. */
export const galleryListScope = ':where(ul.app-font-list)';

const rootNames: ReadonlySet<string> = new Set(['html', 'body']);
const rootPseudoClasses: ReadonlySet<string> = new Set(['root', 'host']);

function isRootCompound({ simples }: CompoundSelector): boolean {
  const simple = simples[0];
  if (simple === undefined || simples.length > 1) return false;
  // Each root name has four letters: most names are not lowered to be looked up.
  return (simple.kind === 'type' && simple.name.length === 4 && rootNames.has(simple.name.toLowerCase())) || (simple.kind === 'pseudo-class' && rootPseudoClasses.has(simple.name));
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
  for (const simple of simples) {
    if (simple.kind === 'class' ? cellClasses.has(simple.name) : simple.kind === 'attribute' && simple.name.toLowerCase() === 'class') return true;
  }
  return false;
}

/**
 * The selector scoped to the list, or null where it selects nothing a cell draws: the document's
 * root at its start stands for the list itself; what stands beside the root no scope can hold.
 */
export function scopedToList(selector: ComplexSelector, cellClasses: ReadonlySet<string>): ScopedSelector | null {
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

/** Whether a selector of the prelude is short enough to be a plain class: `.name::before` is five tokens. */
function hasShortSelector(prelude: readonly CSSToken[]): boolean {
  let tokens = 0;
  for (const token of prelude) {
    if (token[0] === TokenType.Comma) {
      if (tokens <= 5) return true;
      tokens = 0;
    } else if (token[0] !== TokenType.Whitespace) {
      tokens++;
    }
  }
  return tokens <= 5;
}

/**
 * The selectors of a rule whose block may hold what a cell needs, judged before the block is read;
 * null for a rule that holds nothing a cell needs.
 */
export function cellSelectors(prelude: readonly CSSToken[], entryClasses: ReadonlySet<string>): ReadonlyArray<ComplexSelector | null> | null {
  // A plain class, `.name` with at most a pseudo-element, may be a font class, which the faces
  // decide once all of them are read.
  if (!namesCellOrRoot(prelude, entryClasses) && !hasShortSelector(prelude)) return null;
  const selectors = readSelectors(prelude);
  const mayStyle = selectors.some((selector) => {
    if (selector === null) return false;
    const last = selector.compounds[selector.compounds.length - 1] as CompoundSelector;
    return plainClass(selector) !== null || rootCompounds(selector) === selector.compounds.length || selectsCell(last, entryClasses);
  });
  return mayStyle ? selectors : null;
}

const isIdentCharacter = (c: number): boolean => (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a) || (c >= 0x30 && c <= 0x39) || c === 0x2d || c === 0x5f;
const isSpace = (c: number): boolean => c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d || c === 0x0c;
// What ends a plain class's compound, or joins it to more: white space aside.
const notInPlainClass = new Set(Array.from('.#>+~*(', (c) => c.charCodeAt(0)));

// Where a piece between commas stands, read character by character: whether it may still be one
// class with at most a pseudo-element after it.
const pieceStart = 0;
const inClass = 1;
const afterClass = 2;
const notPlain = 3;

/**
 * Whether the name from `start` to `end` of a prelude may name a class a cell carries (it follows
 * a dot) or one of the document's root (each has four letters). Other names are not cut out.
 */
function namesCellOrRootText(prelude: string, start: number, end: number, entryClasses: ReadonlySet<string>): boolean {
  const isClass = start > 0 && prelude.charCodeAt(start - 1) === 0x2e;
  if (!isClass && end - start !== 4) return false;
  const name = prelude.slice(start, end);
  if (isClass && entryClasses.has(name)) return true;
  if (name.length !== 4) return false;
  const lower = name.toLowerCase();
  return rootNames.has(lower) || rootPseudoClasses.has(lower);
}

/**
 * Whether a plain prelude, as text, may hold a selector whose rule `cellSelectors` reads: no for a
 * prelude whose every name is neither a class of `entryClasses` nor one of the document's root,
 * and none of whose pieces between commas may be a plain class. It errs towards yes.
 */
export function mayStyleCell(prelude: string, entryClasses: ReadonlySet<string>): boolean {
  let name = -1;
  let piece = pieceStart;
  for (let index = 0; index <= prelude.length; index++) {
    const c = index < prelude.length ? prelude.charCodeAt(index) : 0x2c;
    if (isIdentCharacter(c)) {
      if (name < 0) name = index;
      if (piece === pieceStart || piece === afterClass) piece = notPlain;
      continue;
    }
    if (name >= 0 && namesCellOrRootText(prelude, name, index, entryClasses)) return true;
    name = -1;
    if (c === 0x2c) {
      if (piece === inClass || piece === afterClass) return true;
      piece = pieceStart;
    } else if (isSpace(c)) {
      if (piece === inClass) piece = afterClass;
    } else if (c === 0x2e && piece === pieceStart) {
      piece = inClass;
    } else if (piece !== inClass || notInPlainClass.has(c)) {
      piece = notPlain;
    }
  }
  return false;
}

/** The classes that the gallery gives a sheet entry's cell, besides its font class. */
export function entryClasses(names: readonly string[]): Set<string> {
  const classes = new Set(['iconfont']);
  for (const name of names) for (const part of name.split(/[\t\n\f\r ]+/)) if (part !== '') classes.add(part);
  return classes;
}
