import type { FontItem } from '../reader/records';
import { maximumSpriteCopies } from './useReferences';

// Each symbol cell's `use` draws a copy of its symbol, and the listing makes a cell of every id it
// finds, duplicates and ids in a comment included: a few hundred cells of one large symbol would
// ask the engine for millions of elements. So the cells' copies together stay within the bound of
// a sprite's own copies; a cell whose copy would pass it draws nothing, and its name still shows.

/**
 * The `shown` positions of `fonts` whose symbol is drawn, taken in order: each one whose copy,
 * `drawnElements` of its id, still fits within what the cells before it left of `bound`.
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
    if (copies + cost > bound) continue;
    copies += cost;
    drawn.add(position);
  }
  return drawn;
}
