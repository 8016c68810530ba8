// A resource's style text read into statements: top-level rules, at-rules with their preludes,
// declarations and the rules of a grouping at-rule. One pass over the tokens, with no recursion and
// no stack that grows with the text's nesting, so that a text of any depth costs its length.
//
// Only the shapes that the grammar admits are read: a style rule whose block holds declarations, an
// at-rule whose block holds declarations, and a grouping at-rule holding such rules, as deep as the
// grammar allows. A block deeper than that, a nested rule inside a style rule among them, ends its
// rule, which is left out whole: what follows the block is read as the text goes on. Neither a rule
// that is left out nor any of its text is handed on.

import { Brackets } from './brackets';
import { type CSSToken, TokenType, isWhitespaceOrComment, tokenValue, trimmed, visitCssTokens } from './tokens';

export interface Declaration {
  /** The property as written, escapes decoded. */
  readonly name: string;
  /** The value's tokens, comments included, without the white space at its two ends. */
  readonly value: readonly CSSToken[];
}

export interface StyleRule {
  readonly kind: 'style';
  /** The selector's tokens, white space included, comments left out. */
  readonly prelude: readonly CSSToken[];
  readonly declarations: readonly Declaration[];
}

export interface AtRule {
  readonly kind: 'at-rule';
  /** The rule's name in lower case. */
  readonly name: string;
  readonly prelude: readonly CSSToken[];
  /** The declarations of a rule whose block holds them, such as a font face. */
  readonly declarations?: readonly Declaration[];
  /** The rules of a grouping rule, such as a condition. */
  readonly rules?: readonly CssRule[];
}

export type CssRule = StyleRule | AtRule;

export interface Grammar {
  /** At-rules whose blocks hold declarations. */
  readonly declarationBlocks: ReadonlySet<string>;
  /** At-rules whose blocks hold rules. */
  readonly groupingBlocks: ReadonlySet<string>;
  /** How many grouping rules may stand one inside another. */
  readonly groupingDepth: number;
  /** Whether a style rule's block is worth reading, judged on its prelude; its block is passed over when not. */
  readonly readsStyleRule?: (prelude: readonly CSSToken[]) => boolean;
}

interface Group {
  readonly name: string;
  readonly prelude: readonly CSSToken[];
  readonly rules: CssRule[];
}

/** What the walker is reading. */
type Reading =
  | { readonly kind: 'rules' }
  | { readonly kind: 'declarations'; readonly name: string | null; readonly prelude: readonly CSSToken[]; readonly declarations: Declaration[] }
  | { readonly kind: 'passing'; depth: number };

function declarationOf(tokens: readonly CSSToken[]): Declaration | null {
  const [name, ...rest] = trimmed(tokens);
  if (name?.[0] !== TokenType.Ident) return null;
  let colon = 0;
  while (isWhitespaceOrComment(rest[colon])) colon++;
  if (rest[colon]?.[0] !== TokenType.Colon) return null;
  return { name: tokenValue(name), value: trimmed(rest.slice(colon + 1)) };
}

function atRuleName(prelude: readonly CSSToken[]): string | null {
  const first = prelude.find((token) => !isWhitespaceOrComment(token));
  return first?.[0] === TokenType.AtKeyword ? tokenValue(first).toLowerCase() : null;
}

/** The prelude after its at-keyword, without white space at its ends. */
const atRulePrelude = (prelude: readonly CSSToken[]): readonly CSSToken[] => trimmed(trimmed(prelude).slice(1));

/** The statements of a style text, as far as `grammar` admits them, in the order of the text. */
export function readStatements(text: string, grammar: Grammar): CssRule[] {
  return walk(text, grammar, { kind: 'rules' });
}

/** The declarations of a text that holds nothing else, as a style attribute does. */
export function readDeclarations(text: string): readonly Declaration[] {
  const [rule] = walk(text, { declarationBlocks: new Set(), groupingBlocks: new Set(), groupingDepth: 0 }, { kind: 'declarations', name: null, prelude: [], declarations: [] });
  return rule?.kind === 'style' ? rule.declarations : [];
}

function walk(text: string, grammar: Grammar, start: Reading): CssRule[] {
  const top: CssRule[] = [];
  const groups: Group[] = [];
  let reading: Reading = start;
  // The prelude or declaration being read, and whether a token of it was mended or out of place.
  let pending: CSSToken[] = [];
  let flawed = false;
  const brackets = new Brackets();

  const list = (): CssRule[] => groups[groups.length - 1]?.rules ?? top;
  const restart = (): void => {
    pending = [];
    flawed = false;
    brackets.reset();
  };
  const endDeclaration = (): void => {
    if (reading.kind !== 'declarations') return;
    const declaration = flawed || brackets.broken ? null : declarationOf(pending);
    if (declaration !== null) reading.declarations.push(declaration);
    restart();
  };
  const endBlock = (): void => {
    if (reading.kind !== 'declarations') return;
    endDeclaration();
    const { name, prelude, declarations } = reading;
    list().push(name === null ? { kind: 'style', prelude, declarations } : { kind: 'at-rule', name, prelude, declarations });
    reading = { kind: 'rules' };
  };
  const endGroup = (): void => {
    const group = groups.pop();
    if (group !== undefined) list().push({ kind: 'at-rule', name: group.name, prelude: group.prelude, rules: group.rules });
  };
  // A prelude's block opens: what it holds decides how it is read.
  const openBlock = (): void => {
    const prelude = pending;
    const sound = !flawed && !brackets.broken;
    restart();
    const name = atRuleName(prelude);
    if (sound && name !== null && grammar.groupingBlocks.has(name) && groups.length < grammar.groupingDepth) {
      groups.push({ name, prelude: atRulePrelude(prelude), rules: [] });
    } else if (sound && name !== null && grammar.declarationBlocks.has(name)) {
      reading = { kind: 'declarations', name, prelude: atRulePrelude(prelude), declarations: [] };
    } else if (sound && name === null && (grammar.readsStyleRule?.(prelude) ?? true)) {
      reading = { kind: 'declarations', name: null, prelude: trimmed(prelude), declarations: [] };
    } else {
      reading = { kind: 'passing', depth: 1 };
    }
  };

  visitCssTokens(text, (token, mended) => {
    const kind = token[0];
    if (reading.kind === 'passing') {
      if (kind === TokenType.OpenCurly) reading.depth++;
      else if (kind === TokenType.CloseCurly && --reading.depth === 0) reading = { kind: 'rules' };
      return;
    }
    if (!brackets.inside) {
      if (kind === TokenType.OpenCurly) {
        if (reading.kind === 'rules') openBlock();
        else {
          // A block inside a block of declarations: a nested rule, which ends the rule around it.
          restart();
          reading = { kind: 'passing', depth: 2 };
        }
        return;
      }
      if (kind === TokenType.CloseCurly) {
        if (reading.kind === 'declarations') endBlock();
        else if (groups.length > 0) {
          restart();
          endGroup();
        } else {
          // A closer with nothing open spoils the prelude it stands in.
          flawed = true;
        }
        return;
      }
      if (kind === TokenType.Semicolon) {
        if (reading.kind === 'declarations') endDeclaration();
        // A statement at-rule (an import, a charset) ends here, and nothing of it is kept; in a
        // style rule's prelude a semicolon is one more token, which spoils it.
        else if (atRuleName(pending) !== null) restart();
        else flawed = true;
        return;
      }
    }
    if (reading.kind === 'rules') {
      if (kind === TokenType.Comment) return;
      // At the top of a sheet the old markup comment delimiters stand for nothing.
      if ((kind === TokenType.CDO || kind === TokenType.CDC) && groups.length === 0 && pending.length === 0) return;
      if (pending.length === 0 && kind === TokenType.Whitespace) return;
    }
    if (mended) flawed = true;
    brackets.take(kind);
    pending.push(token);
  });
  // What the end of the text leaves open, it closes.
  if (reading.kind === 'declarations') endBlock();
  while (groups.length > 0) endGroup();
  return top;
}

