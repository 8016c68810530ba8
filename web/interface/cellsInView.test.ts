// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { keepCellsInView } from './cellsInView';

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

// A list of `count` cells in rows of eight, 130 px high, whose first row stands at `top` in a
// window 300 px high, as the engine would lay it out.
function laidOutList(count: number, top: number): HTMLUListElement {
  const list = document.createElement('ul');
  for (let index = 0; index < count; index += 1) {
    const cell = document.createElement('li');
    cell.textContent = `c${index}`;
    const cellTop = top + Math.floor(index / 8) * 130;
    vi.spyOn(cell, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, cellTop, 100, 130));
    list.append(cell);
  }
  vi.spyOn(list, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, top, 800, Math.ceil(count / 8) * 130));
  vi.stubGlobal('innerHeight', 300);
  document.body.append(list);
  return list;
}

const texts = (list: HTMLUListElement): string[] => Array.from(list.children, (cell) => cell.textContent ?? '');

describe('keeping the cells in view as the panel closes', () => {
  it.each([
    // Rows at -260, -130 and 0 px: the two above go, and a spacer of their height holds their place.
    ['scrolled to the middle', 80, -260, 260, 16, 39],
    ['at the top', 80, 0, null, 0, 23],
    ['a row cut by either window edge stays', 80, -100, null, 0, 31],
    ['all in view', 12, 20, null, 0, 11],
  ])('%s', (_, count, top, spacerHeight, firstKept, lastKept) => {
    const list = laidOutList(count, top);
    keepCellsInView(list);
    const cells = texts(list).filter((text) => text !== '');
    expect([cells[0], cells.at(-1), cells.length]).toEqual([`c${firstKept}`, `c${lastKept}`, lastKept - firstKept + 1]);
    const spacer = list.firstElementChild as HTMLElement;
    expect(spacer.textContent === '' ? spacer.style.height : null).toBe(spacerHeight === null ? null : `${spacerHeight}px`);
  });

  it.each([
    ['light, put back with the rest at once', 1, true],
    ['drawing many copies, left where they stand while the others are taken out around them', 100, false],
  ])('keeps cells %s', async (_, copies, putBack) => {
    const list = laidOutList(80, -260);
    const before = Array.from(list.children);
    const removed: Node[] = [];
    const observer = new MutationObserver((records) => records.forEach((record) => removed.push(...record.removedNodes)));
    observer.observe(list, { childList: true });
    keepCellsInView(list, () => copies);
    await Promise.resolve();
    observer.disconnect();
    const kept = before.slice(16, 40);
    // The same cells stand in the same order either way, after the spacer.
    expect([Array.from(list.children).slice(1), (list.firstElementChild as HTMLElement).style.height]).toEqual([kept, '260px']);
    expect(kept.some((cell) => removed.includes(cell))).toBe(putBack);
  });

  it('leaves a list that is not laid out as it is', () => {
    const list = document.createElement('ul');
    list.append(...Array.from({ length: 20 }, () => document.createElement('li')));
    keepCellsInView(list);
    expect(list.children).toHaveLength(20);
  });
});
