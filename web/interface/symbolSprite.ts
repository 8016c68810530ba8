// A symbol script's sprite, taken out of the script's text as data: the script itself never runs.
// It comes from a file or link that nobody vetted, so everything that could run script, reach
// outside the page or change a link while it is shown is dropped before it enters the document.

const svgNamespace = 'http://www.w3.org/2000/svg';
export const spriteElementId = 'iconfont';

// Animation can set any attribute, a link's target included, after the attributes were checked;
// a foreign object would carry HTML into the sprite.
const droppedElements = new Set(['script', 'animate', 'animateMotion', 'animateTransform', 'set', 'discard', 'foreignObject']);

// A CSS reference to anything but a fragment of this document loads from outside.
const outsideUrl = /url\(\s*['"]?\s*(?!#)/i;

function isSafeAttribute(attribute: Attr): boolean {
  const name = attribute.localName.toLowerCase();
  const value = attribute.value;
  if (name.startsWith('on')) return false;
  if (name === 'href' && !value.startsWith('#')) return false;
  if (value.trim().toLowerCase().startsWith('javascript:')) return false;
  return !outsideUrl.test(value);
}

function isSafeElement(element: Element): boolean {
  if (element.namespaceURI !== svgNamespace || droppedElements.has(element.localName)) return false;
  // A style element of the sprite styles the whole page; it may not fetch anything for it.
  return element.localName !== 'style' || !(outsideUrl.test(element.textContent ?? '') || /@import/i.test(element.textContent ?? ''));
}

function clean(root: Element): void {
  for (const element of [root, ...root.querySelectorAll('*')]) {
    if (element !== root && !isSafeElement(element)) {
      element.remove();
      continue;
    }
    for (const attribute of [...element.attributes]) {
      if (!isSafeAttribute(attribute)) element.removeAttributeNode(attribute);
    }
  }
}

/** The cleaned top-level svg elements of the script's sprite, in order; empty when it has none. */
export function takeSymbolSprite(scriptText: string): SVGSVGElement[] {
  const start = scriptText.indexOf('<svg');
  const closing = scriptText.lastIndexOf('</svg>');
  if (start === -1 || closing === -1 || closing < start) return [];
  // A template's content is parsed into a document without a browsing context: nothing in it runs or loads.
  const template = document.createElement('template');
  template.innerHTML = scriptText.slice(start, closing + '</svg>'.length);
  const sprites = [...template.content.children].filter(
    (node): node is SVGSVGElement => node.namespaceURI === svgNamespace && node.localName === 'svg',
  );
  for (const sprite of sprites) clean(sprite);
  return sprites;
}

export function removeSymbolSprite(): void {
  document.getElementById(spriteElementId)?.remove();
}

/** Puts the script's sprite into the page, replacing an earlier one; a script without a sprite changes nothing. */
export function insertSymbolSprite(scriptText: string): void {
  const sprites = takeSymbolSprite(scriptText);
  if (sprites.length === 0) return;
  removeSymbolSprite();
  const holder = document.createElement('div');
  holder.id = spriteElementId;
  holder.setAttribute('aria-hidden', 'true');
  Object.assign(holder.style, { position: 'absolute', width: '0', height: '0', overflow: 'hidden' });
  holder.append(...sprites);
  document.body.insertBefore(holder, document.body.firstChild);
}
