// Most icon sheets draw an icon through two classes: a base class that gives the font
// (`<i class="fa fa-music">`, `mdi mdi-account`, `bx bxs-castle`) and the icon's own class that
// gives its code. The gallery's cell carries the icon's class as its name, so it also needs the
// base class to draw. The sheet names that class itself: its font classes are the plain class
// selectors (one class, at most a pseudo-element after it) of the rules that give a family which
// the sheet declares in a font-face rule.

import { type CssToken, visitCssTokens } from './cssTokens';
import { namedFamilies } from './fontFamilyList';

/** What a block holds, as far as the font classes go. */
type BlockKind = 'rules' | 'style' | 'font-face' | 'other';

// At-rules whose blocks hold rules that apply as the sheet's own.
const groupingRules: ReadonlySet<string> = new Set(['media', 'supports', 'layer', 'container', 'scope', 'document', '-moz-document']);

/** The tokens cut at each top-level comma. */
function commaPieces(tokens: readonly CssToken[]): CssToken[][] {
  const pieces: CssToken[][] = [[]];
  let depth = 0;
  for (const token of tokens) {
    if (token.kind === '(' || token.kind === 'function' || token.kind === '[') depth += 1;
    else if ((token.kind === ')' || token.kind === ']') && depth > 0) depth -= 1;
    if (token.kind === ',' && depth === 0) pieces.push([]);
    else (pieces[pieces.length - 1] as CssToken[]).push(token);
  }
  return pieces;
}

/** The families, in lower case, that a declaration's tokens name when it is `font-family` or `font`. */
function familiesOf(text: string, declaration: readonly CssToken[]): string[] {
  const [name, colon] = declaration;
  const last = declaration[declaration.length - 1];
  if (name?.kind !== 'ident' || colon?.kind !== ':' || last === undefined) return [];
  return namedFamilies(name.value, text.slice(colon.end, last.end)).map(({ family }) => family.toLowerCase());
}

const pseudoElements: ReadonlySet<string> = new Set(['before', 'after']);

/** The class of a selector that is one class, at most followed by a pseudo-element; else null. */
function plainClass(selector: readonly CssToken[]): string | null {
  const [dot, name, ...rest] = selector;
  if (dot?.kind !== 'delim' || dot.value !== '.' || name?.kind !== 'ident' || name.start !== dot.end) return null;
  if (rest.length === 0) return name.value;
  const kinds = rest.map((token) => token.kind);
  const last = rest[rest.length - 1] as CssToken;
  const adjoining = rest.every((token, index) => token.start === (index === 0 ? name.end : (rest[index - 1] as CssToken).end));
  if (!adjoining || last.kind !== 'ident') return null;
  if (kinds.length === 2 && kinds[0] === ':' && pseudoElements.has(last.value.toLowerCase())) return name.value;
  if (kinds.length === 3 && kinds[0] === ':' && kinds[1] === ':') return name.value;
  return null;
}

/** The sheet's font classes, in the order of the text, each once. */
export function sheetFontClasses(text: string): string[] {
  const declaredFamilies = new Set<string>();
  // Each style rule's plain classes with the families it gives.
  const candidates: Array<{ classes: string[]; families: string[] }> = [];
  const blocks: Array<{ kind: BlockKind; classes: string[]; families: string[] }> = [];
  // The tokens of the statement being read, white space and comments left out.
  let statement: CssToken[] = [];

  const blockKind = (): BlockKind => blocks[blocks.length - 1]?.kind ?? 'rules';
  const endDeclaration = (): void => {
    const block = blocks[blocks.length - 1];
    const families = familiesOf(text, statement);
    if (block?.kind === 'style') block.families.push(...families);
    else if (block?.kind === 'font-face') for (const family of families) declaredFamilies.add(family);
  };

  visitCssTokens(text, (token) => {
    switch (token.kind) {
      // A selector's combinators are told by where its tokens stand, so white space is left out.
      case 'whitespace':
      case 'cdo':
      case 'cdc':
        return;
      case '{': {
        const [first] = statement;
        let kind: BlockKind = 'other';
        let classes: string[] = [];
        if (blockKind() === 'rules') {
          if (first?.kind === 'at-keyword') {
            const name = first.value.toLowerCase();
            kind = name === 'font-face' ? 'font-face' : groupingRules.has(name) ? 'rules' : 'other';
          } else {
            kind = 'style';
            classes = commaPieces(statement)
              .map(plainClass)
              .filter((name): name is string => name !== null);
          }
        }
        blocks.push({ kind, classes, families: [] });
        statement = [];
        return;
      }
      case '}': {
        if (blockKind() !== 'rules') endDeclaration();
        const block = blocks.pop();
        if (block?.kind === 'style' && block.classes.length > 0) candidates.push({ classes: block.classes, families: block.families });
        statement = [];
        return;
      }
      case ';':
        if (blockKind() !== 'rules') endDeclaration();
        statement = [];
        return;
      default:
        statement.push(token);
    }
  });

  const fontClasses = new Set<string>();
  for (const { classes, families } of candidates) {
    if (families.some((family) => declaredFamilies.has(family))) for (const name of classes) fontClasses.add(name);
  }
  return [...fontClasses];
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
