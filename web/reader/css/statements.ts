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
import { type CSSToken, CssTokens, TokenType, isWhitespaceOrComment, tokenValue, trimmed } from './tokens';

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
  /**
   * Whether a style rule's block may be worth reading, judged on the text of a plain prelude (no
   * escape, string, comment or attribute selector in it); the rule is passed over whole when not.
   * It must say yes wherever `readsStyleRule` would on that prelude's tokens.
   */
  readonly mayReadPlainRule?: (prelude: string) => boolean;
}

interface Group {
  readonly name: string;
  readonly prelude: readonly CSSToken[];
  readonly rules: CssRule[];
}

// What the walker is reading: a list of rules, a block of declarations, or a block it passes over.
// Plain numbers and variables of one type each, so that the engine keeps its fast code for the loop.
const inRules = 0;
const inDeclarations = 1;
const passing = 2;

function declarationOf(tokens: readonly CSSToken[]): Declaration | null {
  let start = 0;
  while (isWhitespaceOrComment(tokens[start])) start++;
  const name = tokens[start];
  if (name?.[0] !== TokenType.Ident) return null;
  let colon = start + 1;
  while (isWhitespaceOrComment(tokens[colon])) colon++;
  if (tokens[colon]?.[0] !== TokenType.Colon) return null;
  let value = colon + 1;
  let end = tokens.length;
  while (value < end && isWhitespaceOrComment(tokens[value])) value++;
  while (end > value && isWhitespaceOrComment(tokens[end - 1])) end--;
  return { name: tokenValue(name), value: tokens.slice(value, end) };
}

function atRuleName(prelude: readonly CSSToken[]): string | null {
  const first = prelude.find((token) => !isWhitespaceOrComment(token));
  return first?.[0] === TokenType.AtKeyword ? tokenValue(first).toLowerCase() : null;
}

/** The prelude after its at-keyword, without white space at its ends. */
const atRulePrelude = (prelude: readonly CSSToken[]): readonly CSSToken[] => trimmed(trimmed(prelude).slice(1));

/** The statements of a style text, as far as `grammar` admits them, in the order of the text. */
export function readStatements(text: string, grammar: Grammar): CssRule[] {
  return walk(text, grammar, false);
}

/** The declarations of a text that holds nothing else, as a style attribute does. */
export function readDeclarations(text: string): readonly Declaration[] {
  const [rule] = walk(text, { declarationBlocks: new Set(), groupingBlocks: new Set(), groupingDepth: 0 }, true);
  return rule?.kind === 'style' ? rule.declarations : [];
}

// The walker's state lives in one object whose methods stay the same from text to text, so that
// the engine's fast code for them outlives a walk.
class Walker {
  readonly top: CssRule[] = [];
  private readonly groups: Group[] = [];
  private reading: number;
  // Of a block passed over: how deep the walker stands in it.
  private depth = 0;
  // Of a block of declarations: its at-rule's name (null for a style rule), prelude and declarations.
  private blockName: string | null = null;
  private blockPrelude: readonly CSSToken[] = [];
  private declarations: Declaration[] = [];
  // The prelude or declaration being read, and whether a token of it was mended or out of place.
  private pending: CSSToken[] = [];
  private flawed = false;
  private readonly brackets = new Brackets();
  // Whether the last style rule's block was read.
  private styleRuleRead = false;

  constructor(
    private readonly grammar: Grammar,
    startInDeclarations: boolean,
  ) {
    this.reading = startInDeclarations ? inDeclarations : inRules;
  }

  private list(): CssRule[] {
    return this.groups[this.groups.length - 1]?.rules ?? this.top;
  }

  private restart(): void {
    this.pending = [];
    this.flawed = false;
    this.brackets.reset();
  }

  private endDeclaration(): void {
    const declaration = this.flawed || this.brackets.broken ? null : declarationOf(this.pending);
    if (declaration !== null) this.declarations.push(declaration);
    // A declaration keeps a copy of its tokens, so the array serves the next one.
    this.pending.length = 0;
    this.flawed = false;
    this.brackets.reset();
  }

  private endBlock(): void {
    this.endDeclaration();
    const { blockName: name, blockPrelude: prelude, declarations } = this;
    this.list().push(name === null ? { kind: 'style', prelude, declarations } : { kind: 'at-rule', name, prelude, declarations });
    this.reading = inRules;
  }

  private readDeclarations(name: string | null, prelude: readonly CSSToken[]): void {
    this.reading = inDeclarations;
    this.blockName = name;
    this.blockPrelude = prelude;
    this.declarations = [];
  }

  private passOver(levels: number): void {
    this.reading = passing;
    this.depth = levels;
  }

  /** How deep the walker stands in blocks it passes over; 0 when it reads. */
  get depthPassed(): number {
    return this.reading === passing ? this.depth : 0;
  }

  /** Whether the walker stands where a statement of a list of rules would begin. */
  get atStatement(): boolean {
    return this.reading === inRules && this.pending.length === 0;
  }

  /**
   * Whether the next style rule is worth a look at its text before its tokens are cut: not after a
   * rule that was read, since a sheet's rules that are read come in long runs, the icons' own.
   */
  get looksBeforeReading(): boolean {
    return !this.styleRuleRead && this.atStatement;
  }

  /** The blocks passed over have ended without their tokens. */
  passedOver(): void {
    this.reading = inRules;
    this.depth = 0;
  }

  private endGroup(): void {
    const group = this.groups.pop();
    if (group !== undefined) this.list().push({ kind: 'at-rule', name: group.name, prelude: group.prelude, rules: group.rules });
  }

  // A prelude's block opens: what it holds decides how it is read.
  private openBlock(): void {
    const prelude = this.pending;
    // The white space before the block is no part of the prelude; none stands at its start.
    while (prelude.length > 0 && isWhitespaceOrComment(prelude[prelude.length - 1])) prelude.pop();
    const sound = !this.flawed && !this.brackets.broken;
    this.restart();
    const name = atRuleName(prelude);
    const { grammar } = this;
    if (sound && name !== null && grammar.groupingBlocks.has(name) && this.groups.length < grammar.groupingDepth) {
      this.groups.push({ name, prelude: atRulePrelude(prelude), rules: [] });
    } else if (sound && name !== null && grammar.declarationBlocks.has(name)) {
      this.readDeclarations(name, atRulePrelude(prelude));
    } else if (sound && name === null && (grammar.readsStyleRule?.(prelude) ?? true)) {
      this.styleRuleRead = true;
      this.readDeclarations(null, prelude);
    } else {
      if (name === null) this.styleRuleRead = false;
      this.passOver(1);
    }
  }

  take(token: CSSToken, mended: boolean): void {
    const kind = token[0];
    if (this.reading === passing) {
      // Only the braces count here: the tokens of a block passed over are never looked at.
      if (kind === TokenType.OpenCurly) this.depth++;
      else if (kind === TokenType.CloseCurly && --this.depth === 0) this.reading = inRules;
      return;
    }
    if (!this.brackets.inside) {
      if (kind === TokenType.OpenCurly) {
        if (this.reading === inRules) this.openBlock();
        else {
          // A block inside a block of declarations: a nested rule, which ends the rule around it.
          this.restart();
          this.passOver(2);
        }
        return;
      }
      if (kind === TokenType.CloseCurly) {
        if (this.reading === inDeclarations) this.endBlock();
        else if (this.groups.length > 0) {
          this.restart();
          this.endGroup();
        } else {
          // A closer with nothing open spoils the prelude it stands in.
          this.flawed = true;
        }
        return;
      }
      if (kind === TokenType.Semicolon) {
        if (this.reading === inDeclarations) this.endDeclaration();
        // A statement at-rule (an import, a charset) ends here, and nothing of it is kept; in a
        // style rule's prelude a semicolon is one more token, which spoils it.
        else if (atRuleName(this.pending) !== null) this.restart();
        else this.flawed = true;
        return;
      }
    }
    if (this.reading === inRules) {
      if (kind === TokenType.Comment) return;
      // At the top of a sheet the old markup comment delimiters stand for nothing.
      if ((kind === TokenType.CDO || kind === TokenType.CDC) && this.groups.length === 0 && this.pending.length === 0) return;
      if (this.pending.length === 0 && kind === TokenType.Whitespace) return;
    }
    if (mended) this.flawed = true;
    this.brackets.take(kind);
    this.pending.push(token);
  }

  /** What the end of the text leaves open, it closes. */
  end(): CssRule[] {
    if (this.reading === inDeclarations) this.endBlock();
    while (this.groups.length > 0) this.endGroup();
    return this.top;
  }
}

// Takes at most `count` steps of a walk: a token, or a stretch passed over. False at the text's end.
function walkSteps(walker: Walker, tokens: CssTokens, mayReadPlainRule: Grammar['mayReadPlainRule'], count: number): boolean {
  for (let step = 0; step < count; step++) {
    // What nothing reads is passed over on the text where it can be, not cut into tokens.
    const depth = walker.depthPassed;
    if (depth > 0 ? tokens.passOverBlocks(depth) : mayReadPlainRule !== undefined && walker.looksBeforeReading && tokens.passOverRule(mayReadPlainRule)) {
      walker.passedOver();
      continue;
    }
    const token = tokens.next();
    if (token === null) return false;
    walker.take(token, tokens.mended);
  }
  return true;
}

function walk(text: string, grammar: Grammar, startInDeclarations: boolean): CssRule[] {
  const walker = new Walker(grammar, startInDeclarations);
  const tokens = new CssTokens(text);
  // The steps go in runs, each a call of its own: the engine compiles a function that is called
  // often into its fast code, where a long loop in a function called once a text can stay slow.
  while (walkSteps(walker, tokens, grammar.mayReadPlainRule, 512));
  return walker.end();
}
