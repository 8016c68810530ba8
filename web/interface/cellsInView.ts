// A panel that closes slides away with the cells on screen; tearing down thousands of cells at the
// end of the motion, and restyling them all as it starts, cost more than building them did. So
// the cells off screen go as the close starts, and a spacer holds the place of those above, so
// that the cells left stand where they stood.

// Replacing every child at once costs about half of taking the same cells out as a range, but a cell
// put back draws its symbol's copies anew; past this many copies on screen, the cells around the
// kept ones are taken out instead, and the kept ones never leave.
const copiesPutBack = 1_000;

// The first of `count` cells in document order, all of one height and in rows, for which `after`
// holds; `after` must turn true at most once along the cells.
function firstCellWhere(cells: HTMLCollection, after: (box: DOMRect) => boolean): number {
  let low = 0;
  let high = cells.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (after((cells[middle] as Element).getBoundingClientRect())) high = middle;
    else low = middle + 1;
  }
  return low;
}

/**
 * Takes out of `list` the cells that stand wholly above or below the window, leaving the others
 * where they appear; `copiesOf` tells how many copies a cell's symbol draws.
 */
export function keepCellsInView(list: HTMLUListElement, copiesOf: (cell: Element) => number = () => 0): void {
  const cells = list.children;
  // A list that is not laid out has no place on screen to keep.
  if (cells.length === 0 || list.getBoundingClientRect().height === 0) return;
  const first = firstCellWhere(cells, (box) => box.bottom > 0);
  const end = firstCellWhere(cells, (box) => box.top >= window.innerHeight);
  if (first === 0 && end === cells.length) return;
  let spacer: HTMLLIElement | null = null;
  if (first > 0 && first < end) {
    spacer = document.createElement('li');
    spacer.setAttribute('aria-hidden', 'true');
    const above = (cells[first] as Element).getBoundingClientRect().top - (cells[0] as Element).getBoundingClientRect().top;
    Object.assign(spacer.style, { display: 'block', height: `${above}px` });
  }
  const kept = Array.from({ length: Math.max(0, end - first) }, (_, index) => cells[first + index] as Element);
  let copies = 0;
  for (const cell of kept) copies += copiesOf(cell);
  if (copies <= copiesPutBack || kept.length === 0) {
    list.replaceChildren(...(spacer === null ? kept : [spacer, ...kept]));
    return;
  }
  const range = document.createRange();
  range.setStartAfter(kept[kept.length - 1] as Element);
  range.setEndAfter(list.lastChild as ChildNode);
  range.deleteContents();
  range.setStartBefore(list.firstChild as ChildNode);
  range.setEndBefore(kept[0] as Element);
  range.deleteContents();
  if (spacer !== null) list.insertBefore(spacer, kept[0] as Element);
}
