// The kept statements of a resource's style text, written out by us: each style rule's selectors
// scoped to the resource's place, each declaration that passes as its value allows, and conditions
// one level deep around them. The engine only ever reads this text, never the resource's own.

import { identifier } from './escape';
import { type ComplexSelector, readSelectors, selectorBounds } from './selectors';
import type { AtRule, CssRule, Declaration, StyleRule } from './statements';
import type { CSSToken } from './tokens';
import { type LinkRule, isAllowedValue, writtenValue } from './values';

/** A selector as kept: its scoped text, and whether it stands for the place itself. */
export interface ScopedSelector {
  readonly text: string;
  readonly itself: boolean;
}

export interface WritingPolicy {
  readonly keepsLink: LinkRule;
  /** The selectors of a rule's prelude, as `readSelectors` reads them. */
  readonly selectors?: (prelude: readonly CSSToken[]) => ReadonlyArray<ComplexSelector | null>;
  /** The selector scoped to the resource's place, or null where it is not kept. */
  readonly scoped: (selector: ComplexSelector) => ScopedSelector | null;
  /** A kept declaration's value as it is written; the value as read where nothing changes. */
  readonly value: (declaration: Declaration) => readonly CSSToken[];
  /** A kept at-rule with declarations, such as a face, as written; null leaves it out. */
  readonly atRule: (rule: AtRule) => string | null;
}

function joined(declarations: readonly string[]): string {
  let text = '';
  for (const declaration of declarations) text += text === '' ? `${declaration};` : ` ${declaration};`;
  return text;
}

/** The declarations that pass, as text. */
export function writtenDeclarations(declarations: readonly Declaration[], keepsLink: LinkRule, value: WritingPolicy['value'] = (declaration) => declaration.value): string[] {
  const written: string[] = [];
  for (const declaration of declarations) {
    if (declaration.value.length === 0 || !isAllowedValue(declaration.value, keepsLink)) continue;
    written.push(`${identifier(declaration.name)}: ${writtenValue(value(declaration))}`);
  }
  return written;
}

// Writes the rule's kept forms into `kept`.
function writeStyleRule(rule: StyleRule, policy: WritingPolicy, kept: string[]): void {
  const inside: string[] = [];
  let itself: string[] | null = null;
  for (const selector of (policy.selectors ?? readSelectors)(rule.prelude)) {
    const scoped = selector === null ? null : policy.scoped(selector);
    if (scoped === null || scoped.text.length > selectorBounds.characters) continue;
    if (scoped.itself) (itself ??= []).push(scoped.text);
    else inside.push(scoped.text);
  }
  if (inside.length === 0 && itself === null) return;
  const declarations = writtenDeclarations(rule.declarations, policy.keepsLink, policy.value);
  if (inside.length > 0 && declarations.length > 0) kept.push(`${inside.join(', ')} { ${joined(declarations)} }`);
  // The place itself takes only custom properties, which what stands in it reads; a box, a
  // position or a display of its own could move the place out over the page.
  if (itself === null) return;
  const custom = declarations.filter((declaration) => declaration.startsWith('--'));
  if (custom.length > 0) kept.push(`${itself.join(', ')} { ${joined(custom)} }`);
}

/** The kept rules, one a line, in the order of the text. */
export function writtenRules(rules: readonly CssRule[], policy: WritingPolicy): string[] {
  const kept: string[] = [];
  for (const rule of rules) {
    if (rule.kind === 'style') {
      writeStyleRule(rule, policy, kept);
    } else if (rule.rules !== undefined) {
      // A condition names nothing to load, and its rules are held to the same list.
      if (rule.prelude.length === 0 || !isAllowedValue(rule.prelude, () => false)) continue;
      const inner = writtenRules(rule.rules, policy);
      if (inner.length > 0) kept.push(`@${rule.name} ${writtenValue(rule.prelude)} { ${inner.join(' ')} }`);
    } else {
      const written = policy.atRule(rule);
      if (written !== null) kept.push(written);
    }
  }
  return kept;
}
