import { type CssToken, type CssTokenKind, cssTokens } from '../reader/cssTokens';

// A sprite's CSS is judged on what an engine makes of it: each style text and style attribute is
// parsed by the page's own CSS parser where nothing applies or loads (a constructed sheet that no
// document adopts, an element of a document without a window), and what is kept is written back
// from that parse. So an escape, a comment or an odd spacing cannot hide a link from the check.

// Functions whose arguments name something to load (image-set takes plain strings as links), or,
// for attr(), take a link from an attribute where no check sees it.
const loadingFunctions: ReadonlySet<string> = new Set([
  'src',
  'image',
  'image-set',
  '-webkit-image-set',
  'cross-fade',
  '-webkit-cross-fade',
  'element',
  '-moz-element',
  'paint',
  'attr',
]);

/** True when CSS text refers to nothing but fragments of the page's own document (`url(#id)`). */
export function refersOnlyToFragments(text: string): boolean {
  const tokens = cssTokens(text);
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as CssToken;
    if (token.kind === 'bad-url' || token.kind === 'bad-string') return false;
    if (token.kind === 'url' && !token.value.startsWith('#')) return false;
    if (token.kind !== 'function') continue;
    const name = token.value.toLowerCase();
    if (loadingFunctions.has(name)) return false;
    if (name !== 'url') continue;
    // The function's argument: the next token that is not white space.
    while (tokens[index + 1]?.kind === 'whitespace') index++;
    const argument = tokens[index + 1];
    if (argument?.kind !== 'string' || !argument.value.startsWith('#')) return false;
  }
  return true;
}

const closing: Partial<Record<CssTokenKind, CssTokenKind>> = { '(': ')', function: ')', '[': ']', '{': '}' };

/**
 * The text cut at each `separator` token that stands outside every bracket, block and function,
 * each piece as written; a closing bracket without its opening one is kept in its piece.
 */
function splitAtTopLevel(text: string, separator: ',' | ';'): string[] {
  const pieces: string[] = [];
  const open: CssTokenKind[] = [];
  let pieceStart = 0;
  for (const token of cssTokens(text)) {
    const expected = closing[token.kind];
    if (expected !== undefined) open.push(expected);
    else if (token.kind === open[open.length - 1]) open.pop();
    else if (token.kind === separator && open.length === 0) {
      pieces.push(text.slice(pieceStart, token.start));
      pieceStart = token.end;
    }
  }
  pieces.push(text.slice(pieceStart));
  return pieces;
}

/** The declarations of a serialised block that refer only to fragments, as they stand. */
function keptDeclarations(blockText: string): string {
  return splitAtTopLevel(blockText, ';')
    .map((declaration) => declaration.trim())
    .filter((declaration) => declaration !== '' && refersOnlyToFragments(declaration))
    .map((declaration) => `${declaration};`)
    .join(' ');
}

// A document without a window: its elements parse their style attributes and never apply them.
let inertDocument: Document | undefined;

/** A style attribute's text cut down to its declarations that refer only to fragments. */
export function keptStyleAttribute(value: string): string {
  inertDocument ??= document.implementation.createHTMLDocument('');
  const element = inertDocument.createElement('div');
  element.setAttribute('style', value);
  return keptDeclarations(element.style.cssText);
}

function scopedSelector(selectorText: string, scope: string): string {
  return splitAtTopLevel(selectorText, ',')
    .map((selector) => selector.trim())
    .filter((selector) => selector !== '')
    .map((selector) => `${scope} ${selector}`)
    .join(', ');
}

// Only style rules and the conditions around them are kept. The rest either loads (@import,
// @font-face) or names something for the whole page (@keyframes, @property, @layer,
// @counter-style, @namespace), which the page's own rules would then find.
function keptRules(rules: CSSRuleList, scope: string | null): string[] {
  const kept: string[] = [];
  for (const rule of Array.from(rules)) {
    if (rule.type === CSSRule.STYLE_RULE) {
      const styleRule = rule as CSSStyleRule;
      const nested = styleRule.cssRules === undefined ? [] : keptRules(styleRule.cssRules, null);
      const body = [keptDeclarations(styleRule.style.cssText), ...nested].filter((part) => part !== '').join(' ');
      if (body === '') continue;
      // A nested rule's selector is relative to the rule around it, which is scoped already.
      const selector = scope === null ? styleRule.selectorText : scopedSelector(styleRule.selectorText, scope);
      kept.push(`${selector} { ${body} }`);
      continue;
    }
    let condition: string;
    if (rule.type === CSSRule.MEDIA_RULE) condition = `@media ${(rule as CSSMediaRule).media.mediaText}`;
    else if (rule.type === CSSRule.SUPPORTS_RULE) condition = `@supports ${(rule as CSSSupportsRule).conditionText}`;
    else continue;
    // A condition's text holds no block of its own; one that does is not worth the risk.
    if (/[{};]/.test(condition)) continue;
    const inner = keptRules((rule as CSSGroupingRule).cssRules, scope);
    if (inner.length > 0) kept.push(`${condition} { ${inner.join(' ')} }`);
  }
  return kept;
}

/**
 * The style rules of a sprite's style text that refer only to fragments, each selector scoped to
 * descendants of `scope`, so that no rule of the sprite matches anything of the page around it.
 */
export function scopedSpriteStyle(styleText: string, scope: string): string {
  const sheet = new CSSStyleSheet();
  try {
    sheet.replaceSync(styleText);
  } catch {
    return '';
  }
  return keptRules(sheet.cssRules, scope).join('\n');
}
