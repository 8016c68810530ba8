// Each `use` element draws a copy of what it names, and the copy draws the copies its own `use`
// elements name: a few hundred bytes of references can ask the engine for millions of elements.
// The copies are counted over the reference graph before the sprite enters the page, and a `use`
// that would take the count past a bound, or that names one of its own ancestors, is dropped.

import { xlinkNamespace } from './svgNamespaces';

/** Copies that all `use` elements of a sprite may make together, over the whole graph. */
export const maximumSpriteCopies = 100_000;
/** Elements one element may stand for, its copies included: what one drawn icon may cost. */
export const maximumElementCopies = 2_000;

function referenceOf(use: Element): string | null {
  return use.getAttribute('href') ?? use.getAttributeNS(xlinkNamespace, 'href');
}

/**
 * Drops from the sprites each `use` that names nothing inside them, closes a cycle, or would take
 * the copies past the bounds. A sprite whose symbols use a few others keeps every reference.
 * Returns, by id, the elements that a `use` of the element with that id draws from the sprites
 * as kept: Infinity for one too deep or too entangled to count.
 */
export function boundUseReferences(sprites: readonly Element[]): ReadonlyMap<string, number> {
  const byId = new Map<string, Element>();
  for (const sprite of sprites) {
    for (const element of [sprite, ...sprite.querySelectorAll('[id]')]) {
      if (!byId.has(element.id)) byId.set(element.id, element);
    }
  }
  // The element a `use` names inside the sprites, if any.
  const targetOf = (use: Element): Element | undefined => {
    const reference = referenceOf(use);
    return reference?.startsWith('#') ? byId.get(reference.slice(1)) : undefined;
  };
  const counted = new Map<Element, number>();
  const open = new Set<Element>();
  let copies = 0;

  // The elements that drawing `element` makes, copies included; null when drawing it would draw
  // an element still being counted, that is when a reference loops back to it, or when it stands
  // deeper below the sprite than any element's copies may reach: every step down, through a child
  // or a reference, draws one element more, so nothing that deep fits under the bound, and a chain
  // of references as long as a script can hold cannot run the count out of stack.
  const drawnElements = (element: Element, depth: number): number | null => {
    const known = counted.get(element);
    if (known !== undefined) return known;
    if (open.has(element) || depth > maximumElementCopies) return null;
    open.add(element);
    let total = 1;
    if (element.localName === 'use') {
      const target = targetOf(element);
      const copied = target === undefined ? 0 : drawnElements(target, depth + 1);
      open.delete(element);
      if (copied === null) return null;
      total += copied;
      counted.set(element, total);
      return total;
    }
    // Sibling by sibling, since a child may be removed on the way.
    for (let child = element.firstElementChild, next: Element | null; child !== null; child = next) {
      next = child.nextElementSibling;
      const drawn = drawnElements(child, depth + 1);
      if (child.localName !== 'use') {
        if (drawn === null) {
          open.delete(element);
          return null;
        }
        total += drawn;
        continue;
      }
      // A use that loops, or whose copies would pass a bound, goes; one that names nothing in the
      // sprites draws nothing here and could only draw something of the page, so it goes too.
      if (drawn === null || targetOf(child) === undefined || copies + drawn - 1 > maximumSpriteCopies || total + drawn > maximumElementCopies) {
        child.remove();
        counted.set(child, 0);
        continue;
      }
      copies += drawn - 1;
      total += drawn;
    }
    open.delete(element);
    counted.set(element, total);
    return total;
  };
  for (const sprite of sprites) drawnElements(sprite, 0);
  return new Map(Array.from(byId, ([id, element]) => [id, counted.get(element) ?? Number.POSITIVE_INFINITY]));
}
