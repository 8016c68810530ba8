// @vitest-environment jsdom
import './testEnvironment';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createCache } from '@ant-design/cssinjs';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { theme } from 'antd';
import type { ReactNode } from 'react';
import { renderToString } from 'react-dom/server';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { iconResourceReader } from '../reader/iconResourceReader';
import { isPageFontFamily } from '../reader/css/faces';
import type { FontConfig } from '../reader/records';
import { App } from './App';
import { FontGallery } from './FontGallery';
import { KitProvider, type KitStyleCache, kitTheme } from './KitProvider';
import { KitStyleSample } from './kitStyleSheet';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const glyphs = (...names: string[]): FontConfig => ({
  mode: 'ttf',
  fonts: names.map((name, index) => ({ name, type: 'css', icon: `&#${59000 + index};` })),
  result: '',
});
const search = (): HTMLInputElement => screen.getByPlaceholderText('输入关键词搜索');

// Every text of the kit's own that a user or a screen reader meets: labels, tooltips and the
// titles of its illustrations. An icon's label names its shape and is no text of the kit's.
function kitTexts(): string[] {
  const kitElements = Array.from(document.querySelectorAll('[class*="ant-"]'));
  const labels = kitElements.flatMap((element) =>
    element.classList.contains('anticon') ? [] : [element.getAttribute('aria-label'), element.getAttribute('title')],
  );
  const titles = Array.from(document.querySelectorAll('[class*="ant-"] title'), (title) => title.textContent);
  return [...labels, ...titles].filter((text): text is string => text !== null && text !== '');
}

describe("the kit's own texts", () => {
  it.each([
    ['in Chinese with the provider', (children: ReactNode) => <KitProvider>{children}</KitProvider>, false],
    ['in English without it', (children: ReactNode) => children, true],
  ])('are %s: the clear button and the empty illustration', (_, wrap, english) => {
    render(wrap(<FontGallery fontConfig={glyphs('home', 'add')} />));
    fireEvent.change(search(), { target: { value: 'nothing' } });
    const latin = kitTexts().filter((text) => /[A-Za-z]/.test(text));
    if (english) expect(latin).toEqual(expect.arrayContaining(['Clear', 'No data']));
    else expect([latin, kitTexts()]).toEqual([[], expect.arrayContaining(['清除', '暂无数据'])]);
  });
});

// What the kit generates for the running page, in every state a user reaches, must be in the
// style sheet made at build time: the page generates nothing itself, so a rule missing from the
// sheet would leave a component without its look.
async function pageStyles(): Promise<string[]> {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  const reads: Array<(config: FontConfig) => void> = [];
  vi.spyOn(iconResourceReader, 'readOnlineFile').mockImplementation(() => new Promise<FontConfig>((resolve) => reads.push(resolve)));
  const styleCache = createCache();
  render(
    <KitProvider styleCache={styleCache}>
      <App />
    </KitProvider>,
  );
  fireEvent.change(screen.getByPlaceholderText(/^示例：/), { target: { value: 'https://cdn.example.com/icons.ttf' } });
  for (const config of [glyphs('home', 'add'), glyphs()]) {
    fireEvent.click(screen.getByText('解析链接'));
    await act(async () => reads.shift()?.(config));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    fireEvent.change(search(), { target: { value: 'a' } });
  }
  return styleKeys(styleCache);
}

const styleKeys = (styleCache: KitStyleCache): string[] => Array.from(styleCache.cache.keys()).sort();

describe('the prebuilt kit style sheet', () => {
  it('holds every rule and variable that the kit generates for the page', async () => {
    const sampleCache = createCache();
    renderToString(<KitStyleSample styleCache={sampleCache} />);
    const shown = await pageStyles();
    // The panel's content is there: the drawer's and the gallery's styles.
    expect(shown.filter((key) => /^style%.*(Drawer|Empty)-/.test(key))).toHaveLength(2);
    expect(shown.filter((key) => !styleKeys(sampleCache).includes(key))).toEqual([]);
  });
});

describe('the font families of the page', () => {
  it("are all kept from the faces that a resource brings: the page's own and the kit's", () => {
    const pageStyles = readFileSync(join(import.meta.dirname, 'styles.css'), 'utf8');
    const named = [theme.getDesignToken(kitTheme).fontFamily, ...Array.from(pageStyles.matchAll(/font-family:\s*([^;}]+)/g), ([, list]) => list ?? '')]
      .flatMap((list) => list.split(','))
      .map((family) => family.trim());
    expect(named.length).toBeGreaterThan(1);
    expect(named.filter((family) => !isPageFontFamily(family))).toEqual([]);
  });
});
