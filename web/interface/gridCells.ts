import type { FontItem, ResourceMode } from '../reader/records';
import { iconCell, markCellName } from './iconCells';

/** The cells drawn in one list element, by the position of their entry in `fonts`. */
export interface DrawnCells {
  list: HTMLUListElement;
  fonts: readonly FontItem[];
  mode: ResourceMode;
  keyword: string;
  cells: Map<number, HTMLLIElement>;
}

/**
 * Draws the entries at the `shown` positions of `fonts` into `list`, in order. Within one record a
 * cell that stays shown when the keyword changes is kept where it stands, only its name marked
 * anew, as a keyed list keeps its elements: a narrowing then removes cells rather than building
 * the rest again. A new record, mode or list element is drawn afresh.
 */
export function drawCells(
  list: HTMLUListElement,
  previous: DrawnCells | null,
  fonts: readonly FontItem[],
  mode: ResourceMode,
  keyword: string,
  shown: readonly number[],
): DrawnCells {
  const cells = new Map<number, HTMLLIElement>();
  const entry = (position: number): FontItem => fonts[position] as FontItem;
  if (previous === null || previous.list !== list || previous.fonts !== fonts || previous.mode !== mode) {
    const drawn = document.createDocumentFragment();
    for (const position of shown) {
      const cell = iconCell(entry(position), mode, keyword);
      cells.set(position, cell);
      drawn.append(cell);
    }
    list.replaceChildren(drawn);
    return { list, fonts, mode, keyword, cells };
  }
  const staying = new Set(shown);
  for (const [position, cell] of previous.cells) if (!staying.has(position)) cell.remove();
  // The shown entries keep the order of `fonts`, so the kept cells already stand in order and a
  // new cell goes in before the next kept one.
  let next: ChildNode | null = list.firstChild;
  for (const position of shown) {
    const kept = previous.cells.get(position);
    if (kept === undefined) {
      const cell = iconCell(entry(position), mode, keyword);
      list.insertBefore(cell, next);
      cells.set(position, cell);
    } else {
      if (keyword !== previous.keyword) markCellName(kept, entry(position), keyword);
      cells.set(position, kept);
      next = kept.nextSibling;
    }
  }
  return { list, fonts, mode, keyword, cells };
}
