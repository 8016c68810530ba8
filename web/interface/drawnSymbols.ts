import type { FontItem } from '../reader/records';
import { svgNamespace, xlinkNamespace } from './svgNamespaces';
import { spriteDrawnElements } from './symbolSprite';
import { maximumElementCopies, maximumSpriteCopies } from './useReferences';

// Each symbol cell's `use` draws a copy of its symbol, and the listing makes a cell of every id it
// finds, duplicates and ids in a comment included: a few hundred cells of one large symbol would
// ask the engine for millions of elements. So the cells' copies are held to the bounds of a
// sprite's own copies: each copy to what one drawn icon may cost, and all of them together to the
// bound of a sprite's copies. A cell whose copy would pass either draws nothing, and its name
// still shows.

/**
 * The `shown` positions of `fonts` whose symbol is drawn, taken in order: each one whose copy,
 * `drawnElements` of its id, is no more than one icon may cost and still fits within what the
 * cells before it left of `bound`.
 */
export function drawnSymbolPositions(
  fonts: readonly FontItem[],
  shown: readonly number[],
  drawnElements: ReadonlyMap<string, number>,
  bound = maximumSpriteCopies,
): ReadonlySet<number> {
  const drawn = new Set<number>();
  let copies = 0;
  for (const position of shown) {
    const cost = drawnElements.get((fonts[position] as FontItem).icon) ?? 0;
    if (cost > maximumElementCopies || copies + cost > bound) continue;
    copies += cost;
    drawn.add(position);
  }
  return drawn;
}

/** How many elements a cell's `use` draws from the sprite in the page: none for a cell that draws no symbol. */
export function cellCopies(cell: Element): number {
  const reference = cell.getElementsByTagNameNS(svgNamespace, 'use')[0]?.getAttributeNS(xlinkNamespace, 'href');
  return reference?.startsWith('#') ? (spriteDrawnElements().get(reference.slice(1)) ?? 0) : 0;
}
