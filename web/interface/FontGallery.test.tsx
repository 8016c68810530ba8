// @vitest-environment jsdom
import './testEnvironment';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FontConfig } from '../reader/records';
import { writeSheetStyle } from '../reader/css/sheetStyle';
import { FontGallery } from './FontGallery';
import { sheetFacesWait } from './styleFont';
import { insertSymbolSprite, removeSymbolSprite } from './symbolSprite';

afterEach(() => {
  cleanup();
  removeSymbolSprite();
});

const search = (): HTMLInputElement => screen.getByPlaceholderText('输入关键词搜索');
const names = (): string[] => Array.from(document.querySelectorAll('.app-font-name'), (name) => name.textContent ?? '');
const emptyState = (): string | null | undefined => document.querySelector('.app-font-empty .ant-empty-description')?.textContent;

describe('FontGallery', () => {
  it.each([
    ['null', null],
    ['the empty record', { mode: 'unknown', fonts: [], result: '' } as FontConfig],
  ])('shows %s as the search box over the empty state, with no style element', (_, fontConfig) => {
    const { container } = render(<FontGallery fontConfig={fontConfig} />);
    expect(container.querySelector('style')).toBeNull();
    expect(container.querySelector('.app-font-ostrel > .app-font-ostrel-header .app-font-ostrel-search input')).not.toBeNull();
    expect(container.querySelector('.app-font-list')).toBeNull();
    expect(emptyState()).toBe('暂无数据');
  });

  it('draws a font glyph as its one character, with the style text set as text, first in the root', () => {
    const styleText = '@font-face{font-family:"a<b>"}</style><script>window.ran=1</script>';
    const fontConfig: FontConfig = {
      mode: 'ttf',
      fonts: [
        { name: 'home', type: 'css', icon: '&#59000;' },
        { name: 'two words', type: 'css', icon: '&#128512;' },
        { name: '', type: 'css', icon: '&#65;' },
      ],
      result: styleText,
    };
    const { container } = render(<FontGallery fontConfig={fontConfig} />);
    const style = container.querySelector('.app-font-ostrel > style:first-child') as HTMLStyleElement;
    expect([style.type, style.textContent, style.children.length]).toEqual(['text/css', styleText, 0]);
    const icons = Array.from(container.querySelectorAll('.app-font-item .app-font-icon > i'));
    expect(icons.map((icon) => [icon.className, icon.textContent])).toEqual([
      ['app-font-iconfont iconfont home', '\ue678'],
      ['app-font-iconfont iconfont two words', '😀'],
      ['app-font-iconfont iconfont', 'A'],
    ]);
    expect(Array.from(container.querySelectorAll('.app-font-name'), (name) => name.getAttribute('title'))).toEqual(['home', 'two words', '']);
  });

  it('leaves a style-sheet icon empty for the sheet to draw, through its font class, and draws a symbol through its id', () => {
    // The sheet as its reader writes it for the list.
    const result = writeSheetStyle('@font-face{font-family:F} .fa{font-family:F} .fa-home:before{content:"x"} body .fa:before{content:"y"}', 'http://h/a.css', ['fa-home', 'fa']);
    const sheet: FontConfig = {
      mode: 'css',
      fonts: [
        { name: 'fa-home', type: 'css', icon: '&#xf015;' },
        { name: 'fa', type: 'css', icon: '&#xf016;' },
      ],
      result,
    };
    const { container, rerender } = render(<FontGallery fontConfig={sheet} />);
    expect(container.querySelector('style')?.textContent).toBe(result);
    expect(Array.from(container.querySelectorAll('i'), (icon) => icon.outerHTML)).toEqual([
      '<i class="app-font-iconfont iconfont fa-home fa"></i>',
      '<i class="app-font-iconfont iconfont fa"></i>',
    ]);

    rerender(<FontGallery fontConfig={{ mode: 'svg', fonts: [{ name: 'icon-a', type: 'svg', icon: 'icon-a' }], result: '<svg></svg>' }} />);
    expect(container.querySelector('style')).toBeNull();
    expect(container.querySelector('i')).toBeNull();
    const svg = container.querySelector('.app-font-icon > svg') as SVGSVGElement;
    expect([svg.getAttribute('class'), svg.getAttribute('aria-hidden'), svg.getAttribute('viewBox'), svg.getAttribute('width')]).toEqual(['app-font-iconfont', 'true', null, null]);
    expect(svg.querySelector('use')?.getAttributeNS('http://www.w3.org/1999/xlink', 'href')).toBe('#icon-a');
  });

  it("builds a sheet's grid while the faces its rules draw in load, and shows it once they have, or after the wait", async () => {
    // The engine's faces of the page's style text, whose loads the test settles; jsdom has none.
    const loads = new Map<string, () => void>();
    const face = (family: string): Pick<FontFace, 'family' | 'load'> => ({
      family,
      load: () => new Promise<FontFace>((resolve) => loads.set(family, () => resolve({} as FontFace))),
    });
    vi.useFakeTimers();
    Object.defineProperty(document, 'fonts', { configurable: true, value: [face('F (icon font)'), face('Unused (icon font)'), face('v-sans')] });
    try {
      const result = writeSheetStyle('@font-face{font-family:F} @font-face{font-family:Unused} .fa{font-family:F} .fa-home:before{content:"x"}', 'http://h/a.css', ['fa-home']);
      const sheet = (name: string): FontConfig => ({ mode: 'css', fonts: [{ name, type: 'css', icon: '&#xf015;' }], result });
      const { container, rerender } = render(<FontGallery fontConfig={sheet('fa-home')} />);
      const list = (): HTMLUListElement | null => container.querySelector('ul.app-font-list');
      expect([container.querySelector('style')?.textContent, list()?.hidden, names(), [...loads.keys()]]).toEqual([result, true, ['fa-home'], ['F (icon font)']]);
      await act(async () => loads.get('F (icon font)')?.());
      expect([list()?.hidden, names()]).toEqual([false, ['fa-home']]);

      // A face that never settles hides the grid for the wait and no longer.
      rerender(<FontGallery fontConfig={{ ...sheet('fa-house'), result: `${result}\n` }} />);
      expect([list()?.hidden, names()]).toEqual([true, ['fa-house']]);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(sheetFacesWait);
      });
      expect([list()?.hidden, names()]).toEqual([false, ['fa-house']]);
    } finally {
      Reflect.deleteProperty(document, 'fonts');
      vi.useRealTimers();
    }
  });

  it('narrows by the exact keyword, marks it in any case, keeps duplicates, and clears back to all', () => {
    const fonts = ['add-home', 'Add-add', 'Add-add', 'plus'].map((name) => ({ name, type: 'css' as const, icon: '&#1;' }));
    const { container } = render(<FontGallery fontConfig={{ mode: 'css', fonts, result: '' }} />);
    expect(names()).toEqual(['add-home', 'Add-add', 'Add-add', 'plus']);
    fireEvent.change(search(), { target: { value: 'Add' } });
    expect(names()).toEqual(['Add-add', 'Add-add']);
    expect(Array.from(container.querySelectorAll('.app-font-name mark'), (mark) => mark.textContent)).toEqual(['Add', 'add', 'Add', 'add']);
    fireEvent.change(search(), { target: { value: 'ADD' } });
    expect(emptyState()).toBe('暂无数据');
    expect(search()).not.toBeNull();
    fireEvent.change(search(), { target: { value: 'add' } });
    expect(names()).toEqual(['add-home', 'Add-add', 'Add-add']);
    fireEvent.click(container.querySelector('.ant-input-clear-icon') as HTMLElement);
    expect(search().value).toBe('');
    expect(names()).toEqual(['add-home', 'Add-add', 'Add-add', 'plus']);
    expect(container.querySelectorAll('mark')).toHaveLength(0);
  });

  it('keeps the cells that stay shown as the keyword changes, and draws a new record afresh', () => {
    const fonts = ['add-home', 'plus', 'Add-add', 'Add-add', 'minus'].map((name) => ({ name, type: 'css' as const, icon: '&#1;' }));
    const cells = (): Element[] => Array.from(document.querySelectorAll('.app-font-list > .app-font-item'));
    const { rerender } = render(<FontGallery fontConfig={{ mode: 'css', fonts, result: '' }} />);
    const [addHome, plus, addAdd, addAddAgain, minus] = cells();
    fireEvent.change(search(), { target: { value: 'dd' } });
    expect(cells().map((cell, index) => cell === [addHome, addAdd, addAddAgain][index])).toEqual([true, true, true]);
    expect(Array.from(document.querySelectorAll('.app-font-name'), (name) => name.innerHTML)).toEqual([
      '<span><span>a</span><mark>dd</mark><span>-home</span></span>',
      '<span><span>A</span><mark>dd</mark><span>-a</span><mark>dd</mark></span>',
      '<span><span>A</span><mark>dd</mark><span>-a</span><mark>dd</mark></span>',
    ]);
    fireEvent.change(search(), { target: { value: '' } });
    const all = cells();
    expect([all[0], all[2], all[3]].map((cell, index) => cell === [addHome, addAdd, addAddAgain][index])).toEqual([true, true, true]);
    expect([all[1] === plus, all[4] === minus, names()]).toEqual([false, false, ['add-home', 'plus', 'Add-add', 'Add-add', 'minus']]);
    expect(document.querySelectorAll('mark')).toHaveLength(0);

    fireEvent.change(search(), { target: { value: 'none' } });
    fireEvent.change(search(), { target: { value: 'A' } });
    expect(names()).toEqual(['Add-add', 'Add-add']);
    const narrowed = cells();
    rerender(<FontGallery fontConfig={{ mode: 'css', fonts: [...fonts], result: '' }} />);
    expect(names()).toEqual(['Add-add', 'Add-add']);
    expect(cells().some((cell) => narrowed.includes(cell))).toBe(false);
  });

  it("draws a sprite's cells while their copies fit within the bound together, and each cell anew as a search narrows them", () => {
    // The listing counts an id in a comment as often as it stands there: two hundred cells of a
    // symbol of 1,000 rectangles, another one behind them, and a small one; and one symbol of more
    // elements than one icon may cost, which no cell draws.
    const large = (id: string, rectangles = 1_000): string => `<symbol id="${id}" viewBox="0 0 16 16">${'<rect width="1" height="1"/>'.repeat(rectangles)}</symbol>`;
    insertSymbolSprite(`x='<svg>${large('huge', 2_000)}${large('big')}${large('big-late')}<symbol id="small"><rect/></symbol></svg>'`);
    const ids = ['huge', ...Array<string>(200).fill('big'), 'big-late', 'small'];
    const fontConfig: FontConfig = { mode: 'svg', fonts: ids.map((id) => ({ name: id, type: 'svg', icon: id })), result: '' };
    render(<FontGallery fontConfig={fontConfig} />);
    const drawn = (): string[] => Array.from(document.querySelectorAll('.app-font-item'), (cell) => (cell.querySelector('use') === null ? '' : (cell.querySelector('.app-font-name')?.textContent ?? '')));
    // A copy of 1,001 elements each: 99 fit within the bound of 100,000, the rest keep an empty box.
    expect(drawn()).toEqual(['', ...Array<string>(99).fill('big'), ...Array<string>(102).fill(''), 'small']);
    expect(document.querySelectorAll('.app-font-item svg.app-font-iconfont')).toHaveLength(203);
    fireEvent.change(search(), { target: { value: 'late' } });
    expect(drawn()).toEqual(['big-late']);
    fireEvent.change(search(), { target: { value: '' } });
    expect(drawn().filter((name) => name !== '')).toEqual([...Array<string>(99).fill('big'), 'small']);
  });

  it('puts its class on the search box frame that holds the icon, the field and the clear button', () => {
    const { container } = render(<FontGallery fontConfig={null} />);
    fireEvent.change(search(), { target: { value: 'x' } });
    const frame = container.querySelector('.app-font-ostrel-search') as HTMLElement;
    expect(frame.contains(search())).toBe(true);
    expect(frame.querySelector('.anticon-search')).not.toBeNull();
    expect(frame.querySelector('.ant-input-clear-icon .anticon-close-circle')).not.toBeNull();
  });
});
