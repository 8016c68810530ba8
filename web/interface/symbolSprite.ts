import { refersOnlyToFragments, writeSpriteStyle, writeStyleAttribute } from '../reader/css/spriteStyle';
import { svgNamespace } from './svgNamespaces';
import { boundUseReferences } from './useReferences';

// A symbol script's sprite, taken out of the script's text as data: the script itself never runs.
// It comes from a file or link that nobody vetted, so everything that could run script, reach
// outside the page or change a link while it is shown is dropped before it enters the document,
// its styles reach only the sprite, and what it draws stays inside its holder.

export const spriteElementId = 'iconfont';

// Animation can set any attribute, a link's target included, after the attributes were checked;
// a foreign object would carry HTML into the sprite.
const droppedElements = new Set(['script', 'animate', 'animateMotion', 'animateTransform', 'set', 'discard', 'foreignObject']);

// The presentation attributes whose values are CSS values that may name a link.
const linkTakingAttributes: ReadonlySet<string> = new Set(['fill', 'stroke', 'filter', 'clip-path', 'mask', 'marker-start', 'marker-mid', 'marker-end', 'cursor']);

const holderSelector = `#${spriteElementId}`;

function isSafeAttribute(attribute: Attr): boolean {
  const name = attribute.localName.toLowerCase();
  const value = attribute.value;
  if (name.startsWith('on')) return false;
  if (name === 'href' && !value.startsWith('#')) return false;
  if (value.trim().toLowerCase().startsWith('javascript:')) return false;
  return !linkTakingAttributes.has(name) || refersOnlyToFragments(value);
}

function clean(root: Element): void {
  for (const element of [root, ...root.querySelectorAll('*')]) {
    if (element !== root && (element.namespaceURI !== svgNamespace || droppedElements.has(element.localName))) {
      element.remove();
      continue;
    }
    for (const attribute of [...element.attributes]) {
      if (attribute.localName.toLowerCase() === 'style' && attribute.namespaceURI === null) {
        const kept = writeStyleAttribute(attribute.value);
        if (kept === '') element.removeAttributeNode(attribute);
        else attribute.value = kept;
      } else if (!isSafeAttribute(attribute)) element.removeAttributeNode(attribute);
    }
    // A style element applies to the whole page: only its rules for the sprite's own elements stay.
    if (element.localName === 'style') {
      const kept = writeSpriteStyle(element.textContent ?? '', holderSelector);
      if (kept === '') element.remove();
      else element.textContent = kept;
    }
  }
}

interface TakenSprite {
  sprites: SVGSVGElement[];
  /** By id, the elements that a `use` of it draws from the sprites. */
  drawnElements: ReadonlyMap<string, number>;
}

function takeSprite(scriptText: string): TakenSprite {
  const start = scriptText.indexOf('<svg');
  const closing = scriptText.lastIndexOf('</svg>');
  if (start === -1 || closing === -1 || closing < start) return { sprites: [], drawnElements: new Map() };
  // A template's content is parsed into a document without a browsing context: nothing in it runs or loads.
  const template = document.createElement('template');
  template.innerHTML = scriptText.slice(start, closing + '</svg>'.length);
  const sprites = [...template.content.children].filter(
    (node): node is SVGSVGElement => node.namespaceURI === svgNamespace && node.localName === 'svg',
  );
  for (const sprite of sprites) clean(sprite);
  return { sprites, drawnElements: boundUseReferences(sprites) };
}

/** The cleaned top-level svg elements of the script's sprite, in order; empty when it has none. */
export function takeSymbolSprite(scriptText: string): SVGSVGElement[] {
  return takeSprite(scriptText).sprites;
}

// Kept with the holder rather than beside it, so that the counts leave the page with their sprite.
const drawnElementsByHolder = new WeakMap<Element, ReadonlyMap<string, number>>();

const noDrawnElements: ReadonlyMap<string, number> = new Map();

/**
 * By id, the elements that a `use` of "#" and the id draws from the sprite in the page; an id that
 * the sprite lacks draws none of it.
 */
export function spriteDrawnElements(): ReadonlyMap<string, number> {
  const holder = document.getElementById(spriteElementId);
  return (holder === null ? undefined : drawnElementsByHolder.get(holder)) ?? noDrawnElements;
}

export function removeSymbolSprite(): void {
  document.getElementById(spriteElementId)?.remove();
}

/**
 * Puts the script's sprite into the page in place of an earlier one. A script without a sprite
 * still takes the earlier one out: a record draws only with its own symbols.
 */
export function insertSymbolSprite(scriptText: string): void {
  removeSymbolSprite();
  const { sprites, drawnElements } = takeSprite(scriptText);
  if (sprites.length === 0) return;
  const holder = document.createElement('div');
  holder.id = spriteElementId;
  holder.setAttribute('aria-hidden', 'true');
  // Containment clips every drawing of the sprite to the 0 x 0 box, and makes it the box of even
  // a fixed-position element inside, which would otherwise cover the window and take its clicks.
  Object.assign(holder.style, { position: 'absolute', width: '0', height: '0', overflow: 'hidden', contain: 'strict' });
  holder.append(...sprites);
  drawnElementsByHolder.set(holder, drawnElements);
  document.body.insertBefore(holder, document.body.firstChild);
}
