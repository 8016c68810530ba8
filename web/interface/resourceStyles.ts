import { type CssToken, cssTokens } from '../reader/cssTokens';
import { namedFamilies } from '../reader/fontFamilyList';
import { resourceFaceName } from '../reader/pageFontFamilies';
import { withinSelectorBounds } from '../reader/selectorBounds';

// The CSS that a resource brings, a sprite's style text or a linked style sheet, judged on what an
// engine makes of it. Its text is first cut down on our own tokens to rules the engine's parser
// reads in bounded time; then it is parsed by the page's own CSS parser where nothing applies or
// loads (a constructed sheet that no document adopts, an element of a document without a window),
// and what is kept is written back from that parse. So an escape, a comment or an odd spacing
// cannot hide a link from the check. Every kept rule is scoped to the resource's own place.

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

/** Which links a declaration may keep: all others, and every loading function, drop it. */
type LinkRule = (link: string) => boolean;

const fragmentsOnly: LinkRule = (link) => link.startsWith('#');
// A data URL loads nothing from anywhere: what it holds is in the sheet already.
const fragmentsAndData: LinkRule = (link) => link.startsWith('#') || /^data:/i.test(link);

/** True when CSS text names no link but those `keeps` allows, and no loading function. */
function refersOnlyTo(text: string, keeps: LinkRule): boolean {
  // A link and a function each need a bracket, and a bad string a line break: a text without
  // either, as most declarations are, needs no tokens.
  if (!text.includes('(') && !/[\n\r\f]/.test(text)) return true;
  const tokens = cssTokens(text);
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as CssToken;
    if (token.kind === 'bad-url' || token.kind === 'bad-string') return false;
    if (token.kind === 'url' && !keeps(token.value)) return false;
    if (token.kind !== 'function') continue;
    const name = token.value.toLowerCase();
    if (loadingFunctions.has(name)) return false;
    if (name !== 'url') continue;
    // The function's argument: the next token that is not white space.
    while (tokens[index + 1]?.kind === 'whitespace') index++;
    const argument = tokens[index + 1];
    if (argument?.kind !== 'string' || !keeps(argument.value)) return false;
  }
  return true;
}

/** True when CSS text refers to nothing but fragments of the page's own document (`url(#id)`). */
export function refersOnlyToFragments(text: string): boolean {
  return refersOnlyTo(text, fragmentsOnly);
}

const backslash = 0x5c;
const quotationMark = 0x22;
const apostrophe = 0x27;
const openers: ReadonlySet<number> = new Set(Array.from('([{', (character) => character.charCodeAt(0)));
const closers: ReadonlySet<number> = new Set(Array.from(')]}', (character) => character.charCodeAt(0)));

/**
 * Text that the engine wrote out, cut at each `separator` that stands outside every string,
 * bracket, block and function, each piece as written. Such text holds no comment and quotes every
 * string and link, so a scan of its characters finds what its tokens would; a sheet has thousands
 * of rules, and this runs on each of their selectors and blocks.
 */
function splitAtTopLevel(text: string, separator: ',' | ';'): string[] {
  const cut = separator.charCodeAt(0);
  const pieces: string[] = [];
  let depth = 0;
  let quote = 0;
  let pieceStart = 0;
  for (let index = 0; index < text.length; index++) {
    const c = text.charCodeAt(index);
    if (c === backslash) index++;
    else if (quote !== 0) quote = c === quote ? 0 : quote;
    else if (c === quotationMark || c === apostrophe) quote = c;
    else if (openers.has(c)) depth++;
    else if (closers.has(c)) depth = Math.max(0, depth - 1);
    else if (c === cut && depth === 0) {
      pieces.push(text.slice(pieceStart, index));
      pieceStart = index + 1;
    }
  }
  pieces.push(text.slice(pieceStart));
  return pieces;
}

/** The declarations of a serialised block, one a piece, as they stand. */
function declarationsOf(blockText: string): string[] {
  return splitAtTopLevel(blockText, ';')
    .map((declaration) => declaration.trim())
    .filter((declaration) => declaration !== '');
}

const joined = (declarations: readonly string[]): string => declarations.map((declaration) => `${declaration};`).join(' ');

// A document without a window: its elements parse their style attributes and never apply them.
let inertDocument: Document | undefined;

/** A style attribute's text cut down to its declarations that refer only to fragments. */
export function keptStyleAttribute(value: string): string {
  inertDocument ??= document.implementation.createHTMLDocument('');
  const element = inertDocument.createElement('div');
  element.setAttribute('style', value);
  return joined(declarationsOf(element.style.cssText).filter(refersOnlyToFragments));
}

/** How the CSS of one kind of resource is kept. */
interface StylePolicy {
  /** The selector of the resource's place; every kept rule matches only inside it. */
  readonly scope: string;
  readonly keepsLink: LinkRule;
  /** Whether a selector that begins with the document's root stands for the place itself. */
  readonly rootIsScope: boolean;
  /** Whether font faces are kept, with their links. */
  readonly fontFaces: boolean;
  /** The faces whose names change, by their names in lower case, with the names they are kept under. */
  readonly renamedFaces: ReadonlyMap<string, string>;
}

/** One selector scoped: whether it selects the place itself, and its text. */
interface ScopedSelector {
  readonly itself: boolean;
  readonly text: string;
}

const rootNames: ReadonlySet<string> = new Set(['html', 'body']);
const rootPseudoClasses: ReadonlySet<string> = new Set(['root', 'host']);
const legacyPseudoElements: ReadonlySet<string> = new Set(['before', 'after', 'first-line', 'first-letter']);

/** The index of the token after the document's root compound at `index`, or -1 when none stands there. */
function afterRootCompound(tokens: readonly CssToken[], index: number): number {
  const first = tokens[index];
  const second = tokens[index + 1];
  if (first?.kind === 'ident' && rootNames.has(first.value.toLowerCase())) return index + 1;
  if (first?.kind === ':' && second?.kind === 'ident' && second.start === first.end && rootPseudoClasses.has(second.value.toLowerCase())) return index + 2;
  return -1;
}

/** Where the root's compounds at the start of a selector end (`html body` is two), or 0 where none stands. */
function rootPrefixEnd(tokens: readonly CssToken[]): number {
  let end = 0;
  let index = afterRootCompound(tokens, 0);
  while (index > 0) {
    end = (tokens[index - 1] as CssToken).end;
    let next = index;
    while (tokens[next]?.kind === 'whitespace' || (tokens[next]?.kind === 'delim' && tokens[next]?.value === '>')) next++;
    index = afterRootCompound(tokens, next);
  }
  return end;
}

/** What a selector that begins with the root's compound selects once the compound stands for the place. */
type RootSubject = 'itself' | 'inside' | 'beside';

/**
 * Past the root's compound: the place itself when no combinator and no pseudo-element follows; what
 * lies inside it after a descendant or child combinator, or a pseudo-element; what lies beside it
 * after a sibling combinator, which no scope can hold.
 */
function rootSubject(rest: readonly CssToken[]): RootSubject {
  let depth = 0;
  for (let index = 0; index < rest.length; index++) {
    const token = rest[index] as CssToken;
    if (token.kind === 'function' || token.kind === '(' || token.kind === '[') depth += 1;
    else if ((token.kind === ')' || token.kind === ']') && depth > 0) depth -= 1;
    if (depth > 0) continue;
    if (token.kind === 'whitespace' || token.kind === 'delim') {
      let next = index;
      while (rest[next]?.kind === 'whitespace') next++;
      const combinator = rest[next];
      if (combinator?.kind === 'delim' && (combinator.value === '+' || combinator.value === '~')) return 'beside';
      if (token.kind === 'whitespace' || token.value === '>') return 'inside';
    }
    if (token.kind === ':') {
      const next = rest[index + 1];
      if (next?.kind === ':') return 'inside';
      if (next?.kind === 'ident' && legacyPseudoElements.has(next.value.toLowerCase())) return 'inside';
    }
  }
  return 'itself';
}

// The engine writes a selector's names out as names, so only a selector that begins with one of
// these can begin with the root's compound.
const mayBeginWithRoot = /^(?:html|body|:root|:host)/i;

/** The selector scoped to the policy's place, or null where it cannot be. */
function scopedSelector(selector: string, policy: StylePolicy): ScopedSelector | null {
  if (policy.rootIsScope && mayBeginWithRoot.test(selector)) {
    const tokens = cssTokens(selector);
    const end = rootPrefixEnd(tokens);
    if (end > 0) {
      const subject = rootSubject(tokens.filter((token) => token.start >= end));
      return subject === 'beside' ? null : { itself: subject === 'itself', text: `${policy.scope}${selector.slice(end)}` };
    }
  }
  return { itself: false, text: `${policy.scope} ${selector}` };
}

/** A declaration with the faces it names under their kept names, where it names a font. */
function withFaceNames(declaration: string, renamedFaces: ReadonlyMap<string, string>): string {
  if (renamedFaces.size === 0) return declaration;
  const colon = declaration.indexOf(':');
  const valueStart = colon + 1;
  const value = declaration.slice(valueStart);
  const pieces: string[] = [declaration.slice(0, valueStart)];
  let copiedUntil = 0;
  for (const { family, start, end } of namedFamilies(declaration.slice(0, colon), value)) {
    const renamed = renamedFaces.get(family.toLowerCase());
    if (renamed === undefined) continue;
    pieces.push(value.slice(copiedUntil, start), JSON.stringify(renamed));
    copiedUntil = end;
  }
  pieces.push(value.slice(copiedUntil));
  return pieces.join('');
}

const isCustomProperty = (declaration: string): boolean => declaration.startsWith('--');

// Only style rules, the conditions around them and, for a sheet, its font faces are kept. The rest
// either loads (@import) or names something for the whole page (@keyframes, @property, @layer,
// @counter-style, @namespace), which the page's own rules would then find.
function keptRules(rules: CSSRuleList, policy: StylePolicy, nested: boolean): string[] {
  const kept: string[] = [];
  for (const rule of Array.from(rules)) {
    if (rule.type === CSSRule.STYLE_RULE) {
      const styleRule = rule as CSSStyleRule;
      const declarations = declarationsOf(styleRule.style.cssText)
        .filter((declaration) => refersOnlyTo(declaration, policy.keepsLink))
        .map((declaration) => withFaceNames(declaration, policy.renamedFaces));
      const inner = styleRule.cssRules === undefined ? [] : keptRules(styleRule.cssRules, policy, true);
      const body = [joined(declarations), ...inner].filter((part) => part !== '').join(' ');
      // A nested rule's selector is relative to the rule around it, which is scoped already.
      if (nested) {
        if (body !== '') kept.push(`${styleRule.selectorText} { ${body} }`);
        continue;
      }
      const selectorText = styleRule.selectorText;
      const selectors = (selectorText.includes(',') ? splitAtTopLevel(selectorText, ',') : [selectorText])
        .map((selector) => selector.trim())
        .filter((selector) => selector !== '')
        .map((selector) => scopedSelector(selector, policy))
        .filter((selector): selector is ScopedSelector => selector !== null);
      const inside = selectors.filter((selector) => !selector.itself).map((selector) => selector.text);
      const itself = selectors.filter((selector) => selector.itself).map((selector) => selector.text);
      if (inside.length > 0 && body !== '') kept.push(`${inside.join(', ')} { ${body} }`);
      // The place itself takes only the sheet's custom properties, which its icons read; a box,
      // a position or a display of its own could move the place out over the page.
      const custom = declarations.filter(isCustomProperty);
      if (itself.length > 0 && custom.length > 0) kept.push(`${itself.join(', ')} { ${joined(custom)} }`);
      continue;
    }
    if (rule.type === CSSRule.FONT_FACE_RULE && policy.fontFaces) {
      const declarations = declarationsOf((rule as CSSFontFaceRule).style.cssText).map((declaration) => withFaceNames(declaration, policy.renamedFaces));
      kept.push(`@font-face { ${joined(declarations)} }`);
      continue;
    }
    let condition: string;
    if (rule.type === CSSRule.MEDIA_RULE) condition = `@media ${(rule as CSSMediaRule).media.mediaText}`;
    else if (rule.type === CSSRule.SUPPORTS_RULE) condition = `@supports ${(rule as CSSSupportsRule).conditionText}`;
    else continue;
    // A condition's text holds no block of its own; one that does is not worth the risk.
    if (/[{};]/.test(condition)) continue;
    const inner = keptRules((rule as CSSGroupingRule).cssRules, policy, nested);
    if (inner.length > 0) kept.push(`${condition} { ${inner.join(' ')} }`);
  }
  return kept;
}

/** The style text parsed where nothing applies or loads, after its over-long selectors are left out; null when it does not parse. */
function inertSheet(styleText: string): CSSStyleSheet | null {
  const sheet = new CSSStyleSheet();
  try {
    sheet.replaceSync(withinSelectorBounds(styleText));
  } catch {
    return null;
  }
  return sheet;
}

/**
 * The style rules of a sprite's style text that refer only to fragments, each selector scoped to
 * descendants of `scope`, so that no rule of the sprite matches anything of the page around it.
 */
export function scopedSpriteStyle(styleText: string, scope: string): string {
  const sheet = inertSheet(styleText);
  if (sheet === null) return '';
  return keptRules(sheet.cssRules, { scope, keepsLink: fragmentsOnly, rootIsScope: false, fontFaces: false, renamedFaces: new Map() }, false).join('\n');
}

/** The sheet's faces whose names the page's texts use, by those names in lower case, with the names they are kept under. */
function renamedSheetFaces(rules: CSSRuleList): Map<string, string> {
  const renamed = new Map<string, string>();
  const visit = (list: CSSRuleList): void => {
    for (const rule of Array.from(list)) {
      if (rule.type === CSSRule.FONT_FACE_RULE) {
        for (const { family } of namedFamilies('font-family', (rule as CSSFontFaceRule).style.getPropertyValue('font-family'))) {
          const keptName = resourceFaceName(family);
          if (keptName !== family) renamed.set(family.toLowerCase(), keptName);
        }
      } else if (rule.type === CSSRule.MEDIA_RULE || rule.type === CSSRule.SUPPORTS_RULE) {
        visit((rule as CSSGroupingRule).cssRules);
      }
    }
  };
  visit(rules);
  return renamed;
}

/**
 * A linked style sheet as the gallery puts it into the page: each style rule scoped to `scope`, the
 * gallery's list of cells, where the document's root stands for the list itself; its font faces
 * with their links, under names of their own where the page's texts use theirs; no declaration
 * that would load something, and nothing that names something for the whole page.
 */
export function scopedSheetStyle(sheetText: string, scope: string): string {
  const sheet = inertSheet(sheetText);
  if (sheet === null) return '';
  const policy: StylePolicy = { scope, keepsLink: fragmentsAndData, rootIsScope: true, fontFaces: true, renamedFaces: renamedSheetFaces(sheet.cssRules) };
  return keptRules(sheet.cssRules, policy, false).join('\n');
}
