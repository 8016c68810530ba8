import type { FontItem, ResourceMode } from '../reader/records';
import { entryFontClass } from '../reader/css/fontClasses';
import { drawnSymbolPositions } from './drawnSymbols';
import { drawCellSymbol, iconCell, markCellName } from './iconCells';
import { spriteDrawnElements } from './symbolSprite';

/** The cells drawn in one list element, by the position of their entry in `fonts`. */
export interface DrawnCells {
  list: HTMLUListElement;
  fonts: readonly FontItem[];
  mode: ResourceMode;
  fontClasses: readonly string[];
  keyword: string;
  cells: Map<number, HTMLLIElement>;
  /** The positions whose symbol the cell draws; empty for a font or a sheet. */
  drawnSymbols: ReadonlySet<number>;
}

const noPositions: ReadonlySet<number> = new Set();

/**
 * Draws the entries at the `shown` positions of `fonts` into `list`, in order. Within one record a
 * cell that stays shown when the keyword changes is kept where it stands, only its name marked
 * anew, as a keyed list keeps its elements: a narrowing then removes cells rather than building
 * the rest again. A new record, mode, list element or set of the sheet's font classes is drawn
 * afresh. Of a sprite's cells, those whose copies fit together within the bound draw their symbol.
 */
export function drawCells(
  list: HTMLUListElement,
  previous: DrawnCells | null,
  fonts: readonly FontItem[],
  mode: ResourceMode,
  fontClasses: readonly string[],
  keyword: string,
  shown: readonly number[],
): DrawnCells {
  const cells = new Map<number, HTMLLIElement>();
  const drawnSymbols = mode === 'svg' ? drawnSymbolPositions(fonts, shown, spriteDrawnElements()) : noPositions;
  const entry = (position: number): FontItem => fonts[position] as FontItem;
  const cell = (position: number): HTMLLIElement => {
    const item = entry(position);
    return iconCell(item, mode, keyword, mode === 'css' ? entryFontClass(item.name, fontClasses) : undefined, drawnSymbols.has(position));
  };
  if (previous === null || previous.list !== list || previous.fonts !== fonts || previous.mode !== mode || previous.fontClasses !== fontClasses) {
    const drawn = document.createDocumentFragment();
    for (const position of shown) {
      const built = cell(position);
      cells.set(position, built);
      drawn.append(built);
    }
    list.replaceChildren(drawn);
    return { list, fonts, mode, fontClasses, keyword, cells, drawnSymbols };
  }
  const staying = new Set(shown);
  for (const [position, cell] of previous.cells) if (!staying.has(position)) cell.remove();
  // The shown entries keep the order of `fonts`, so the kept cells already stand in order and a
  // new cell goes in before the next kept one.
  let next: ChildNode | null = list.firstChild;
  for (const position of shown) {
    const kept = previous.cells.get(position);
    if (kept === undefined) {
      const built = cell(position);
      list.insertBefore(built, next);
      cells.set(position, built);
    } else {
      if (keyword !== previous.keyword) markCellName(kept, entry(position), keyword);
      if (drawnSymbols.has(position) !== previous.drawnSymbols.has(position)) drawCellSymbol(kept, entry(position), drawnSymbols.has(position));
      cells.set(position, kept);
      next = kept.nextSibling;
    }
  }
  return { list, fonts, mode, fontClasses, keyword, cells, drawnSymbols };
}
