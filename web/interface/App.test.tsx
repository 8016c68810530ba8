// @vitest-environment jsdom
import './testEnvironment';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { provideErrorToast } from '../reader/errorToast';
import { iconResourceReader } from '../reader/iconResourceReader';
import { createFontStyleText } from '../reader/font';
import type { FontConfig } from '../reader/records';
import { App } from './App';
import { styleFontWait } from './styleFont';

const sprite = (ids: string[]): string => `<svg>${ids.map((id) => `<symbol id="${id}" viewBox="0 0 16 16"><path d="M0 0h16v16z"/></symbol>`).join('')}</svg>`;
const script = (...sprites: string[]): string => sprites.map((text, index) => `window._s${index}='${text}';`).join('\n');
const symbols = (text: string, ids: string[]): FontConfig => ({ mode: 'svg', fonts: ids.map((id) => ({ name: id, type: 'svg', icon: id })), result: text });
const glyphs = (...names: string[]): FontConfig => ({
  mode: 'ttf',
  fonts: names.map((name, index) => ({ name, type: 'css', icon: `&#${59000 + index};` })),
  result: '.iconfont{font-family:"x" !important}',
});

let reads: Array<(config: FontConfig) => void> = [];
const toasts: string[] = [];

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  reads = [];
  toasts.length = 0;
  provideErrorToast((text) => toasts.push(text));
  vi.spyOn(iconResourceReader, 'readOnlineFile').mockImplementation(
    () => new Promise<FontConfig>((resolve) => reads.push(resolve)),
  );
});
afterEach(() => {
  cleanup();
  document.getElementById('iconfont')?.remove();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const onlineButton = (): HTMLButtonElement => screen.getAllByRole('button').find((button) => button.closest('.app-container-box:nth-child(2)')) as HTMLButtonElement;

async function typeLink(text: string): Promise<void> {
  fireEvent.change(screen.getByPlaceholderText(/^示例：https:\/\/.+\.css$/), { target: { value: text } });
}

// Starts an online read and completes it with `config`.
async function deliver(config: FontConfig): Promise<void> {
  fireEvent.click(onlineButton());
  const complete = reads.shift();
  await act(async () => complete?.(config));
}

// The kit ends a motion at its deadline when no transition end arrives, as in jsdom; each of its
// steps waits for a frame, so time goes on in small steps.
async function endMotion(): Promise<void> {
  for (let step = 0; step < 8; step += 1) {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(100);
    });
  }
}

const names = (): string[] => Array.from(document.querySelectorAll('.app-font-name'), (name) => name.textContent ?? '');
const search = (): HTMLInputElement => screen.getByPlaceholderText('输入关键词搜索');

describe('App and its drawer', () => {
  it('starts with no drawer in the document and both buttons disabled', () => {
    render(<App />);
    expect(document.querySelector('.ant-drawer')).toBeNull();
    const buttons = screen.getAllByRole('button').filter((button) => button.classList.contains('app-container-button'));
    expect(buttons.map((button) => [button.textContent, button.hasAttribute('disabled')])).toEqual([
      ['请添加文件', true],
      ['请输入地址', true],
    ]);
  });

  it('opens on a read as a modal dialog outside the mount element, and closes by Esc, mask and close control', async () => {
    const { container } = render(<App />);
    await typeLink(' https://cdn.example.com/icons.js ');
    expect(onlineButton().textContent).toBe('解析链接');
    for (const close of ['Escape', 'mask', 'control'] as const) {
      await deliver(symbols(script(sprite(['a', 'b'])), ['a', 'b']));
      expect(iconResourceReader.readOnlineFile).toHaveBeenLastCalledWith(' https://cdn.example.com/icons.js ');
      await endMotion();
      const drawer = document.querySelector('.ant-drawer.app-font-drawer') as HTMLElement;
      expect(container.contains(drawer)).toBe(false);
      expect(drawer.querySelector('[role="dialog"]')?.getAttribute('aria-modal')).toBe('true');
      expect(drawer.querySelector('.ant-drawer-header, .ant-drawer-close')).toBeNull();
      expect(document.querySelectorAll('#iconfont svg symbol')).toHaveLength(2);
      expect(names()).toEqual(['a', 'b']);

      if (close === 'Escape') fireEvent.keyDown(drawer.querySelector('[role="dialog"]') as HTMLElement, { key: 'Escape' });
      if (close === 'mask') fireEvent.click(drawer.querySelector('.ant-drawer-mask') as HTMLElement);
      if (close === 'control') fireEvent.click(drawer.querySelector('.app-font-drawer-close') as HTMLElement);
      // The sprite stays until the closing motion has ended.
      expect(document.getElementById('iconfont')).not.toBeNull();
      await endMotion();
      expect([close, document.querySelector('.ant-drawer'), document.getElementById('iconfont')]).toEqual([close, null, null]);
    }
  });

  it('ends a close started while the panel is still opening like any other close', async () => {
    render(<App />);
    await typeLink('https://cdn.example.com/icons.js');
    await deliver(symbols(script(sprite(['a'])), ['a']));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(20);
    });
    fireEvent.keyDown(document.querySelector('.ant-drawer [role="dialog"]') as HTMLElement, { key: 'Escape' });
    // The panel runs its closing motion, and the sprite stays until it has ended.
    expect([document.querySelector('.ant-drawer') !== null, document.getElementById('iconfont') !== null]).toEqual([true, true]);
    await endMotion();
    expect([document.querySelector('.ant-drawer'), document.getElementById('iconfont')]).toEqual([null, null]);
  });

  it('puts two sprites of one script into one holder, and a later script replaces them', async () => {
    render(<App />);
    await typeLink('https://cdn.example.com/icons.js');
    await deliver(symbols(script(sprite(['one']), sprite(['two'])), ['one', 'two']));
    const holder = document.getElementById('iconfont') as HTMLElement;
    expect(holder.parentElement).toBe(document.body);
    expect(document.body.firstChild).toBe(holder);
    expect(holder.getAttribute('aria-hidden')).toBe('true');
    expect([holder.style.position, holder.style.width, holder.style.height, holder.style.overflow]).toEqual(['absolute', '0px', '0px', 'hidden']);
    expect(Array.from(holder.querySelectorAll('symbol'), (symbol) => symbol.id)).toEqual(['one', 'two']);
    expect(holder.children).toHaveLength(2);
    expect(document.querySelector('use')?.getAttributeNS('http://www.w3.org/1999/xlink', 'href')).toBe('#one');

    await deliver(symbols(script(sprite(['three'])), ['three']));
    expect(document.querySelectorAll('#iconfont')).toHaveLength(1);
    expect(Array.from(document.querySelectorAll('#iconfont symbol'), (symbol) => symbol.id)).toEqual(['three']);
    // The next record takes the sprite out whatever it holds: a font, an empty script, or a
    // script whose only symbol stands in a comment, which would otherwise draw the earlier one.
    for (const next of [glyphs('home'), symbols('', []), symbols('/* <symbol id="three" */', ['three'])]) {
      await deliver(symbols(script(sprite(['three'])), ['three']));
      await deliver(next);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(styleFontWait);
      });
      expect([next.mode, next.result, document.getElementById('iconfont')]).toEqual([next.mode, next.result, null]);
    }
    expect(names()).toEqual(['three']);
  });

  it('keeps the drawer and its keyword when a read turns a close back', async () => {
    render(<App />);
    await typeLink('https://cdn.example.com/icons.js');
    await deliver(symbols(script(sprite(['add-home', 'Add-add'])), ['add-home', 'Add-add']));
    await endMotion();
    fireEvent.change(search(), { target: { value: 'add' } });
    expect(names()).toEqual(['add-home', 'Add-add']);
    expect(document.querySelectorAll('.app-font-name mark')).toHaveLength(3);

    fireEvent.click(document.querySelector('.app-font-drawer-close') as HTMLElement);
    await deliver(glyphs('add', 'Add', 'plus'));
    await endMotion();
    // The font's record took the sprite out as it was shown; the close, turned back, ended nothing.
    expect([document.getElementById('iconfont'), document.querySelector('.ant-drawer-open') !== null]).toEqual([null, true]);
    expect(search().value).toBe('add');
    expect(names()).toEqual(['add']);
    expect(document.querySelector('.app-font-ostrel > style')?.textContent).toBe('.iconfont{font-family:"x" !important}');

    // A completed close takes the keyword with it.
    fireEvent.click(document.querySelector('.app-font-drawer-close') as HTMLElement);
    await endMotion();
    expect(document.getElementById('iconfont')).toBeNull();
    await deliver(glyphs('add', 'Add', 'plus'));
    expect(search().value).toBe('');
    expect(names()).toEqual(['add', 'Add', 'plus']);
  });

  describe('with an engine that loads fonts', () => {
    // Faces whose load the test settles; jsdom has none of its own.
    let loads: Array<{ source: string; settle: (loaded: boolean) => void }> = [];
    beforeEach(() => {
      loads = [];
      vi.stubGlobal(
        'FontFace',
        class {
          constructor(_family: string, readonly source: string) {}
          load(): Promise<unknown> {
            return new Promise((resolve, reject) => loads.push({ source: this.source, settle: (loaded) => (loaded ? resolve(this) : reject(new Error('refused'))) }));
          }
        },
      );
    });
    afterEach(() => {
      vi.unstubAllGlobals();
    });
    const font = (name: string): FontConfig => ({ ...glyphs(name), result: createFontStyleText(name, `data:application/octet-stream;base64,${btoa(name)}`) });
    const shownStyle = (): string | undefined => document.querySelector('.app-font-ostrel > style')?.textContent ?? undefined;

    it('opens a font\'s panel once its font has loaded or failed to, and the read completed last wins', async () => {
      render(<App />);
      await typeLink('https://cdn.example.com/icons.woff');
      await deliver(font('first'));
      expect([loads.map((load) => load.source), document.querySelector('.ant-drawer')]).toEqual([[`url("data:application/octet-stream;base64,${btoa('first')}")`], null]);
      await act(async () => loads[0]?.settle(false));
      expect([shownStyle(), names()]).toEqual([font('first').result, ['first']]);

      // A later read shows while the font of an earlier one is still loading, and stays.
      await deliver(font('second'));
      await deliver(symbols(script(sprite(['third'])), ['third']));
      expect(names()).toEqual(['third']);
      await act(async () => loads[1]?.settle(true));
      expect(names()).toEqual(['third']);
    });

    it('opens a font\'s panel after its wait when the font never settles', async () => {
      render(<App />);
      await typeLink('https://cdn.example.com/icons.woff');
      await deliver(font('slow'));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(styleFontWait / 2);
      });
      expect(document.querySelector('.ant-drawer')).toBeNull();
      await act(async () => {
        await vi.advanceTimersByTimeAsync(styleFontWait / 2);
      });
      expect(names()).toEqual(['slow']);
    });
  });

  it('opens on the empty state after a failed read', async () => {
    render(<App />);
    await typeLink('https://cdn.example.com/icons.css');
    await deliver({ mode: 'unknown', fonts: [], result: '' });
    expect(document.querySelector('.app-font-ostrel style')).toBeNull();
    expect(document.querySelector('.app-font-list')).toBeNull();
    expect(document.querySelector('.app-font-empty .ant-empty-description')?.textContent).toBe('暂无数据');
  });
});
