// The selectors a resource's style rules may keep: compound selectors joined by the four
// combinators, of type, universal, class, id and attribute selectors, argument-free
// pseudo-classes of a known list, `:not()` and `:nth-*()` of simple selectors, and `::before` or
// `::after` at the end. Anything else (`&`, `:has()`, `:is()`, `:where()`, `:host()`, `::part()`,
// namespaces, an unknown pseudo-class) leaves the selector out. What is kept is written back by
// us from what was read, never as the resource wrote it.

import { identifier, quoted } from './escape';
import { type CSSToken, TokenType, commaPieces, isDelim, tokenValue, trimmed } from './tokens';

export type SimpleSelector =
  | { readonly kind: 'type'; readonly name: string }
  | { readonly kind: 'class'; readonly name: string }
  | { readonly kind: 'id'; readonly name: string }
  | { readonly kind: 'attribute'; readonly name: string; readonly matcher: string; readonly value: string; readonly modifier: string }
  | { readonly kind: 'pseudo-class'; readonly name: string }
  | { readonly kind: 'not'; readonly selectors: readonly SimpleSelector[] }
  | { readonly kind: 'nth'; readonly name: string; readonly argument: string };

export interface CompoundSelector {
  readonly simples: readonly SimpleSelector[];
  readonly pseudoElement: 'before' | 'after' | null;
}

export type Combinator = ' ' | '>' | '+' | '~';

export interface ComplexSelector {
  readonly compounds: readonly CompoundSelector[];
  /** The combinator before each compound but the first. */
  readonly combinators: readonly Combinator[];
}

/** Bounds no real icon sheet comes near: the longest selectors of the common ones hold 4 simple selectors. */
export const selectorBounds = { simpleSelectors: 64, characters: 4096 } as const;

const pseudoClasses: ReadonlySet<string> = new Set([
  'active', 'any-link', 'checked', 'default', 'disabled', 'empty', 'enabled', 'first-child', 'first-of-type', 'focus',
  'focus-visible', 'focus-within', 'hover', 'indeterminate', 'in-range', 'invalid', 'last-child', 'last-of-type', 'link',
  'only-child', 'only-of-type', 'optional', 'out-of-range', 'placeholder-shown', 'read-only', 'read-write', 'required',
  'root', 'host', 'target', 'valid', 'visited',
]);
const nthPseudoClasses: ReadonlySet<string> = new Set(['nth-child', 'nth-last-child', 'nth-of-type', 'nth-last-of-type']);
const pseudoElements: ReadonlySet<string> = new Set(['before', 'after']);
const attributeMatchers: ReadonlySet<string> = new Set(['~', '|', '^', '$', '*']);
// An+B, as far as icon sheets write it: `odd`, `even`, `3`, `-n+2`, `2n - 1`.
const anPlusB = /^\s*(?:odd|even|[+-]?\d+|[+-]?\d*n(?:\s*[+-]\s*\d+)?)\s*$/i;
const anPlusBTokens: ReadonlySet<TokenType> = new Set([TokenType.Ident, TokenType.Number, TokenType.Dimension, TokenType.Delim, TokenType.Whitespace]);

const isCombinator = (token: CSSToken | undefined): boolean => isDelim(token, '>') || isDelim(token, '+') || isDelim(token, '~');
/** Whether a compound ends before `token`: at the end, white space or a combinator. */
const endsCompound = (token: CSSToken | undefined): boolean => token === undefined || token[0] === TokenType.Whitespace || isCombinator(token);

/** The class of a selector that is one class, at most with a pseudo-element after it; else null. */
export function plainClass(selector: ComplexSelector | null): string | null {
  if (selector?.compounds.length !== 1) return null;
  const { simples } = selector.compounds[0] as CompoundSelector;
  const simple = simples[0];
  return simples.length === 1 && simple?.kind === 'class' ? simple.name : null;
}

/** Reads one selector's tokens; null where anything in them is outside the list. */
class SelectorReader {
  private index = 0;
  constructor(private readonly tokens: readonly CSSToken[]) {}

  private peek(offset = 0): CSSToken | undefined {
    return this.tokens[this.index + offset];
  }

  private atEnd(): boolean {
    return this.index >= this.tokens.length;
  }

  complex(): ComplexSelector | null {
    const compounds: CompoundSelector[] = [];
    const combinators: Combinator[] = [];
    for (;;) {
      const compound = this.compound();
      if (compound === null) return null;
      compounds.push(compound);
      if (this.atEnd()) return { compounds, combinators };
      // A pseudo-element ends the selector.
      if (compound.pseudoElement !== null) return null;
      const combinator = this.combinator();
      if (combinator === null || this.atEnd()) return null;
      combinators.push(combinator);
    }
  }

  private combinator(): Combinator | null {
    let combinator: Combinator | null = null;
    while (this.peek()?.[0] === TokenType.Whitespace) {
      this.index++;
      combinator = ' ';
    }
    const token = this.peek();
    if (isCombinator(token)) {
      combinator = (token as CSSToken)[1] as Combinator;
      this.index++;
      while (this.peek()?.[0] === TokenType.Whitespace) this.index++;
    }
    return combinator;
  }

  private compound(): CompoundSelector | null {
    const simples: SimpleSelector[] = [];
    const first = this.peek();
    if (first?.[0] === TokenType.Ident) {
      simples.push({ kind: 'type', name: tokenValue(first) });
      this.index++;
    } else if (isDelim(first, '*')) {
      simples.push({ kind: 'type', name: '*' });
      this.index++;
    }
    // A namespace, `ns|a` or `*|a`, is not kept.
    if (simples.length > 0 && isDelim(this.peek(), '|')) return null;
    for (;;) {
      const token = this.peek();
      if (token === undefined || endsCompound(token)) break;
      if (token[0] === TokenType.Colon && this.peek(1)?.[0] === TokenType.Colon) {
        const name = this.peek(2);
        if (name?.[0] !== TokenType.Ident || !pseudoElements.has(tokenValue(name).toLowerCase())) return null;
        this.index += 3;
        return this.withPseudoElement(simples, tokenValue(name).toLowerCase() as 'before' | 'after');
      }
      if (token[0] === TokenType.Colon) {
        const name = this.peek(1);
        if (name?.[0] === TokenType.Ident && pseudoElements.has(tokenValue(name).toLowerCase())) {
          this.index += 2;
          return this.withPseudoElement(simples, tokenValue(name).toLowerCase() as 'before' | 'after');
        }
      }
      const simple = this.subclass();
      if (simple === null) return null;
      simples.push(simple);
    }
    return simples.length > 0 ? { simples, pseudoElement: null } : null;
  }

  /** The compound with its pseudo-element, which nothing of the compound may follow. */
  private withPseudoElement(simples: SimpleSelector[], pseudoElement: 'before' | 'after'): CompoundSelector | null {
    return endsCompound(this.peek()) ? { simples, pseudoElement } : null;
  }

  /** A class, id, attribute or pseudo-class selector at the cursor. */
  private subclass(): SimpleSelector | null {
    const token = this.peek();
    if (token === undefined) return null;
    if (isDelim(token, '.') && this.peek(1)?.[0] === TokenType.Ident) {
      this.index += 2;
      return { kind: 'class', name: tokenValue(this.tokens[this.index - 1] as CSSToken) };
    }
    if (token[0] === TokenType.Hash) {
      // `#1a` is a hash but no id.
      if ((token[4] as { type: string }).type !== 'id') return null;
      this.index++;
      return { kind: 'id', name: tokenValue(token) };
    }
    if (token[0] === TokenType.OpenSquare) return this.attribute();
    if (token[0] !== TokenType.Colon) return null;
    const name = this.peek(1);
    if (name?.[0] === TokenType.Ident) {
      const pseudoClass = tokenValue(name).toLowerCase();
      if (!pseudoClasses.has(pseudoClass)) return null;
      this.index += 2;
      return { kind: 'pseudo-class', name: pseudoClass };
    }
    if (name?.[0] !== TokenType.Function) return null;
    const functionName = tokenValue(name).toLowerCase();
    this.index += 2;
    const argument = this.untilClosing();
    if (argument === null) return null;
    if (nthPseudoClasses.has(functionName)) {
      if (!argument.every((part) => anPlusBTokens.has(part[0]))) return null;
      const text = argument.map((part) => part[1]).join('');
      return anPlusB.test(text) ? { kind: 'nth', name: functionName, argument: text.trim().replace(/\s+/g, ' ') } : null;
    }
    if (functionName !== 'not') return null;
    const selectors: SimpleSelector[] = [];
    for (const piece of commaPieces(argument)) {
      const compound = new SelectorReader(trimmed(piece)).soleSimple();
      if (compound === null) return null;
      selectors.push(compound);
    }
    return { kind: 'not', selectors };
  }

  /** The whole of the tokens as one simple selector that takes no argument, or null. */
  soleSimple(): SimpleSelector | null {
    const compound = this.compound();
    const [simple] = compound?.simples ?? [];
    if (!this.atEnd() || compound === null || compound.pseudoElement !== null || compound.simples.length !== 1 || simple === undefined) return null;
    return simple.kind === 'not' || simple.kind === 'nth' ? null : simple;
  }

  /** The tokens up to the closing bracket of a function or block just opened, past it; null when it is never closed or holds another. */
  private untilClosing(): CSSToken[] | null {
    const start = this.index;
    for (; this.index < this.tokens.length; this.index++) {
      const kind = (this.tokens[this.index] as CSSToken)[0];
      if (kind === TokenType.CloseParen) return this.tokens.slice(start, this.index++);
      if (kind === TokenType.OpenParen || kind === TokenType.Function || kind === TokenType.OpenCurly) return null;
    }
    return null;
  }

  private attribute(): SimpleSelector | null {
    let end = this.index + 1;
    while (end < this.tokens.length && (this.tokens[end] as CSSToken)[0] !== TokenType.CloseSquare) end++;
    if (end >= this.tokens.length) return null;
    const inside = this.tokens.slice(this.index + 1, end).filter((token) => token[0] !== TokenType.Whitespace);
    this.index = end + 1;
    const [name, first, second, value, modifier, ...rest] = inside;
    if (name?.[0] !== TokenType.Ident || rest.length > 0) return null;
    if (first === undefined) return { kind: 'attribute', name: tokenValue(name), matcher: '', value: '', modifier: '' };
    let matcher: string;
    let valueToken: CSSToken | undefined;
    let modifierToken: CSSToken | undefined;
    if (isDelim(first, '=')) {
      matcher = '=';
      [valueToken, modifierToken] = [second, value];
      if (modifier !== undefined) return null;
    } else if (first[0] === TokenType.Delim && attributeMatchers.has(first[1]) && isDelim(second, '=')) {
      matcher = `${first[1]}=`;
      [valueToken, modifierToken] = [value, modifier];
    } else {
      return null;
    }
    if (valueToken?.[0] !== TokenType.Ident && valueToken?.[0] !== TokenType.String) return null;
    let flag = '';
    if (modifierToken !== undefined) {
      flag = modifierToken[0] === TokenType.Ident ? tokenValue(modifierToken).toLowerCase() : '';
      if (flag !== 'i' && flag !== 's') return null;
    }
    return { kind: 'attribute', name: tokenValue(name), matcher, value: tokenValue(valueToken), modifier: flag };
  }
}

function simpleCount(simple: SimpleSelector): number {
  return simple.kind === 'not' ? 1 + simple.selectors.length : 1;
}

/** Each selector of a rule's prelude, as read, or null where it is outside the list or its bounds. */
export function readSelectors(prelude: readonly CSSToken[]): ReadonlyArray<ComplexSelector | null> {
  return commaPieces(prelude).map((piece) => {
    const tokens = trimmed(piece);
    if (tokens.length === 0) return null;
    const selector = new SelectorReader(tokens).complex();
    if (selector === null) return null;
    const simples = selector.compounds.reduce((sum, compound) => sum + compound.simples.reduce((count, simple) => count + simpleCount(simple), 0), 0);
    return simples <= selectorBounds.simpleSelectors ? selector : null;
  });
}

function writtenSimple(simple: SimpleSelector): string {
  switch (simple.kind) {
    case 'type':
      return simple.name === '*' ? '*' : identifier(simple.name);
    case 'class':
      return `.${identifier(simple.name)}`;
    case 'id':
      return `#${identifier(simple.name)}`;
    case 'attribute':
      return `[${identifier(simple.name)}${simple.matcher === '' ? '' : `${simple.matcher}${quoted(simple.value)}`}${simple.modifier === '' ? '' : ` ${simple.modifier}`}]`;
    case 'pseudo-class':
      return `:${simple.name}`;
    case 'not':
      return `:not(${simple.selectors.map(writtenSimple).join(', ')})`;
    case 'nth':
      return `:${simple.name}(${simple.argument})`;
  }
}

export function writtenCompound(compound: CompoundSelector): string {
  let text = '';
  for (const simple of compound.simples) text += writtenSimple(simple);
  return compound.pseudoElement === null ? text : `${text}::${compound.pseudoElement}`;
}

/** The compounds from `from` on, with the combinators between them, as text; empty when none is left. */
export function writtenCompounds(selector: ComplexSelector, from = 0): string {
  let text = '';
  for (let index = from; index < selector.compounds.length; index++) {
    if (index > from) {
      const combinator = selector.combinators[index - 1] as Combinator;
      text += combinator === ' ' ? ' ' : ` ${combinator} `;
    }
    text += writtenCompound(selector.compounds[index] as CompoundSelector);
  }
  return text;
}
