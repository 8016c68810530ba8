// The CSS of a symbol script's sprite: the rules of its style elements, each selector scoped to
// the sprite's holder so that no rule reaches the page around it; its style attributes; and the
// values of its presentation attributes. A sprite loads nothing: it keeps no face and no link but
// fragments of its own document.

import { writtenCompounds } from './selectors';
import { type Grammar, readDeclarations, readStatements } from './statements';
import { visitCssTokens } from './tokens';
import type { CSSToken } from './tokens';
import { fragmentsOnly, isAllowedValue } from './values';
import { writtenDeclarations, writtenRules } from './writer';

const spriteGrammar: Grammar = { declarationBlocks: new Set(), groupingBlocks: new Set(['media', 'supports']), groupingDepth: 1 };

/** The sprite's style text as it enters the page: its kept rules, one a line, each matching only inside `scope`. */
export function writeSpriteStyle(styleText: string, scope: string): string {
  return writtenRules(readStatements(styleText, spriteGrammar), {
    keepsLink: fragmentsOnly,
    scoped: (selector) => ({ text: `${scope} ${writtenCompounds(selector)}`, itself: false }),
    value: (declaration) => declaration.value,
    atRule: () => null,
  }).join('\n');
}

/** A style attribute's text cut down to its declarations that refer only to fragments. */
export function writeStyleAttribute(value: string): string {
  return writtenDeclarations(readDeclarations(value), fragmentsOnly)
    .map((declaration) => `${declaration};`)
    .join(' ');
}

/** True when an attribute's CSS value is a plain value that refers to nothing but fragments of the page's own document (`url(#id)`). */
export function refersOnlyToFragments(value: string): boolean {
  const tokens: CSSToken[] = [];
  let mended = false;
  visitCssTokens(value, (token, flawed) => {
    tokens.push(token);
    mended ||= flawed;
  });
  return !mended && isAllowedValue(tokens, fragmentsOnly);
}
