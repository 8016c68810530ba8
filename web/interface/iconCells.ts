import type { FontItem, ResourceMode } from '../reader/records';
import { highlightPieces } from './highlight';
import { svgNamespace, xlinkNamespace } from './svgNamespaces';

// A glyph's icon is the decimal character reference its font reader wrote; it stands for one
// character, set as text rather than parsed as markup.
function glyphCharacter(icon: string): string {
  const reference = /^&#(?:(\d+)|[xX]([0-9a-fA-F]+));$/.exec(icon);
  if (!reference) return icon;
  const codePoint = reference[1] !== undefined ? Number(reference[1]) : parseInt(reference[2] ?? '', 16);
  const valid = codePoint > 0 && codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);
  return valid ? String.fromCodePoint(codePoint) : '\ufffd';
}

// A symbol past the bound of the cells' copies keeps its 36 px box and draws nothing in it.
function symbolIcon(id: string, drawn: boolean): SVGSVGElement {
  const svg = document.createElementNS(svgNamespace, 'svg');
  svg.setAttribute('class', 'app-font-iconfont');
  svg.setAttribute('aria-hidden', 'true');
  if (drawn) {
    const use = document.createElementNS(svgNamespace, 'use');
    use.setAttributeNS(xlinkNamespace, 'xlink:href', `#${id}`);
    svg.append(use);
  }
  return svg;
}

function iconElement(item: FontItem, mode: ResourceMode, fontClass: string | undefined, symbolDrawn: boolean): Element {
  if (item.type === 'svg') return symbolIcon(item.icon, symbolDrawn);
  const icon = document.createElement('i');
  icon.className = item.name === '' ? 'app-font-iconfont iconfont' : `app-font-iconfont iconfont ${item.name}`;
  // A sheet's icon draws through the base class that gives its font, where the cell lacks it.
  if (fontClass !== undefined && !icon.classList.contains(fontClass)) icon.className += ` ${fontClass}`;
  if (mode === 'ttf') icon.textContent = glyphCharacter(item.icon);
  return icon;
}

/** The name with every occurrence of the keyword marked: one span of plain spans and marks, no classes. */
export function highlightedName(keyword: string, name: string): HTMLSpanElement {
  const span = document.createElement('span');
  for (const piece of highlightPieces(name, keyword)) {
    const part = document.createElement(piece.marked ? 'mark' : 'span');
    part.textContent = piece.text;
    span.append(part);
  }
  return span;
}

/**
 * One cell of the grid: the icon over its name, the keyword marked in the name. Every text is set
 * as text and every value as an attribute; nothing of a resource is parsed as markup. A sheet's
 * icon also carries `fontClass`, the sheet's class that gives it its font, when it has one; a
 * symbol's icon draws its symbol only when `symbolDrawn`.
 */
export function iconCell(item: FontItem, mode: ResourceMode, keyword: string, fontClass?: string, symbolDrawn = true): HTMLLIElement {
  const cell = document.createElement('li');
  cell.className = 'app-font-item';
  const iconBox = document.createElement('section');
  iconBox.className = 'app-font-icon';
  iconBox.append(iconElement(item, mode, fontClass, symbolDrawn));
  const name = document.createElement('p');
  name.className = 'app-font-name';
  name.title = item.name;
  name.append(highlightedName(keyword, item.name));
  cell.append(iconBox, name);
  return cell;
}

/** Marks another keyword in a cell that `iconCell` built for `item`. */
export function markCellName(cell: HTMLLIElement, item: FontItem, keyword: string): void {
  cell.lastElementChild?.replaceChildren(highlightedName(keyword, item.name));
}

/** Draws or leaves empty the symbol of a cell that `iconCell` built for `item`. */
export function drawCellSymbol(cell: HTMLLIElement, item: FontItem, drawn: boolean): void {
  cell.firstElementChild?.replaceChildren(symbolIcon(item.icon, drawn));
}
