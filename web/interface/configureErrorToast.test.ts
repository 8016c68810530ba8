// @vitest-environment jsdom
import { act } from 'react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { showErrorToast } from '../reader/errorToast';
import { configureErrorToast } from './configureErrorToast';

// React lets act() run only where it is told that this is a test.
(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

async function show(...texts: string[]): Promise<void> {
  await act(async () => {
    for (const text of texts) showErrorToast(text);
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function wait(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

// jsdom runs no transitions, so a toast whose time is up stays in its leaving state.
const standing = (): string[] =>
  Array.from(document.querySelectorAll('.ant-message-notice:not(.ant-message-fade-leave)'), (notice) => notice.textContent ?? '');

describe("showErrorToast on the kit's message service", () => {
  let mountElement: HTMLElement;
  beforeAll(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="root"></div>';
    mountElement = document.getElementById('root') as HTMLElement;
    configureErrorToast(mountElement);
    // A sprite put in before the first toast, holding the mount element's id ahead of it.
    document.body.insertAdjacentHTML('afterbegin', '<div id="iconfont"><svg><g id="root"></g></svg></div>');
  });
  afterAll(() => {
    vi.useRealTimers();
  });

  it('makes its layer at the first toast, as the first child of the mount element whatever else holds its id, with the first toast 100 px from the top in the page theme', async () => {
    expect(document.querySelector('.ant-message')).toBeNull();
    await show('加载字体文件失败');
    const layer = document.querySelector<HTMLElement>('.ant-message');
    expect(mountElement.firstElementChild).toBe(layer);
    // The theme stands the layer one 8 px band above the first toast; the end-to-end flows measure it.
    expect(layer?.style.getPropertyValue('--notification-top')).toBe('100px');
    expect(layer?.classList.contains('app-kit')).toBe(true);
    expect(document.querySelector('.ant-message-notice .ant-message-error')?.textContent).toBe('加载字体文件失败');
  });

  it('stacks every toast in the order shown, each standing 3 s', async () => {
    await wait(3100);
    expect(standing()).toEqual([]);
    const texts = ['不支持格式的在线资源', '加载字体文件失败', '加载脚本文件失败', '加载样式文件失败', '加载样式文件失败', '不支持格式的在线资源', '加载字体文件失败'];
    await show(...texts);
    expect(standing()).toEqual(texts);
    await wait(2900);
    expect(standing()).toEqual(texts);
    await wait(200);
    expect(standing()).toEqual([]);
    expect(document.querySelectorAll('.ant-message')).toHaveLength(1);
  });
});
