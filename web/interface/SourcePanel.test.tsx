// @vitest-environment jsdom
import './testEnvironment';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { provideErrorToast } from '../reader/errorToast';
import { iconResourceReader } from '../reader/iconResourceReader';
import type { FontConfig, LocalFile } from '../reader/records';
import { acceptText, FilePicker } from './FilePicker';
import { SourcePanel } from './SourcePanel';

const toasts: string[] = [];
const record = (name: string): FontConfig => ({ mode: 'ttf', fonts: [{ name, type: 'css', icon: '&#59000;' }], result: '' });

beforeEach(() => {
  toasts.length = 0;
  provideErrorToast((text) => toasts.push(text));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const fileInput = (): HTMLInputElement => document.querySelector('input[type="file"]') as HTMLInputElement;
const buttons = (): HTMLButtonElement[] => Array.from(document.querySelectorAll<HTMLButtonElement>('.app-container-button'));
const buttonStates = (): Array<[string, boolean]> => buttons().map((button) => [button.textContent ?? '', button.disabled]);

async function pickFile(name: string, content = 'bytes'): Promise<void> {
  fireEvent.change(fileInput(), { target: { files: [new File([content], name)] } });
  await act(async () => {});
}

describe('FilePicker', () => {
  it.each([
    [['ttf', 'woff', 'js'], '.ttf,.woff,.js'],
    [[], '*'],
  ])('admits %j with the accept text %j', (accepts, text) => {
    expect(acceptText(accepts)).toBe(text);
    render(<FilePicker accepts={accepts} />);
    expect(fileInput().accept).toBe(text);
    cleanup();
  });

  it.each([
    ['icons.v2.min.ttf', 'ttf'],
    ['icons.woff', 'woff'],
    ['sprite.js', 'js'],
  ])('takes %s as a pick with the mime %s, and the close control clears it', async (name, mime) => {
    const reports: Array<LocalFile | null> = [];
    render(<FilePicker accepts={['ttf', 'woff', 'js']} onChange={(pick) => reports.push(pick)} />);
    // Reported after every render but the first.
    expect(reports).toEqual([]);
    await pickFile(name);
    await waitFor(() => expect(document.querySelector('.app-container-upload-name')?.textContent).toBe(name));
    const pick = reports.at(-1);
    expect(pick && [pick.name, pick.size, pick.mime, pick.file instanceof Blob]).toEqual([name, 5, mime, true]);
    fireEvent.click(document.querySelector('.app-container-upload-close') as HTMLElement);
    expect(reports.at(-1)).toBeNull();
    expect(fileInput()).not.toBeNull();
    expect(toasts).toEqual([]);
  });

  it.each(['ICONS.TTF', 'icons.Woff', 'icons', 'icons.', 'icons.css', 'notes.ttf.txt'])(
    'refuses %s with "不支持的文件类型" and keeps the drag area',
    async (name) => {
      const reports: Array<LocalFile | null> = [];
      render(<FilePicker accepts={['ttf', 'woff', 'js']} onChange={(pick) => reports.push(pick)} />);
      await pickFile(name);
      await waitFor(() => expect(toasts).toEqual(['不支持的文件类型']));
      expect(document.querySelector('.app-container-upload-file')).toBeNull();
      expect(reports.every((pick) => pick === null)).toBe(true);
    },
  );

  it('admits every name when it is given no extensions', async () => {
    const reports: Array<LocalFile | null> = [];
    render(<FilePicker onChange={(pick) => reports.push(pick)} />);
    await pickFile('README');
    await waitFor(() => expect(reports.at(-1)?.mime).toBe('README'));
  });
});

describe('SourcePanel', () => {
  it('enables each button by its own input, reads each source and hands every record on', async () => {
    const local = vi.spyOn(iconResourceReader, 'readFile').mockResolvedValue(record('local'));
    const online = vi.spyOn(iconResourceReader, 'readOnlineFile').mockResolvedValue(record('online'));
    const submitted: string[] = [];
    render(<SourcePanel onSubmit={(config) => submitted.push(config.fonts[0]?.name ?? '')} />);
    expect(buttonStates()).toEqual([
      ['请添加文件', true],
      ['请输入地址', true],
    ]);
    const textarea = screen.getByPlaceholderText(/^示例：https:\/\/.+\.css$/) as HTMLTextAreaElement;
    expect(textarea.rows).toBe(4);
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/logo.png' } });
    expect(buttonStates()[1]).toEqual(['不支持的资源链接', true]);
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/icons.ttf\n' } });
    expect(buttonStates()[1]).toEqual(['解析链接', false]);

    await pickFile('icons.woff');
    await waitFor(() => expect(buttonStates()[0]).toEqual(['解析文件', false]));
    // Typing does not change the pick.
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/icons.js' } });
    expect(buttonStates()[0]).toEqual(['解析文件', false]);

    // No loading state: two quick clicks are two reads.
    fireEvent.click(buttons()[0] as HTMLButtonElement);
    fireEvent.click(buttons()[0] as HTMLButtonElement);
    fireEvent.click(buttons()[1] as HTMLButtonElement);
    await waitFor(() => expect(submitted).toEqual(['local', 'local', 'online']));
    expect(local.mock.calls.map(([pick]) => [pick.name, pick.mime])).toEqual([
      ['icons.woff', 'woff'],
      ['icons.woff', 'woff'],
    ]);
    expect(online).toHaveBeenCalledWith('https://cdn.example.com/icons.js');
    expect(buttonStates()).toEqual([
      ['解析文件', false],
      ['解析链接', false],
    ]);

    fireEvent.click(document.querySelector('.app-container-upload-close') as HTMLElement);
    expect(buttonStates()[0]).toEqual(['请添加文件', true]);
    expect(toasts).toEqual([]);
  });

  it('readies the online reads once the link box first holds a link it can read', async () => {
    const prepare = vi.spyOn(iconResourceReader, 'prepareOnlineReads').mockResolvedValue();
    render(<SourcePanel onSubmit={() => {}} />);
    const textarea = screen.getByPlaceholderText(/^示例：https:\/\/.+\.css$/) as HTMLTextAreaElement;
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/logo.png' } });
    expect(prepare).not.toHaveBeenCalled();
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/icons.ttf' } });
    fireEvent.change(textarea, { target: { value: 'https://cdn.example.com/icons.css' } });
    await act(async () => {});
    expect(prepare).toHaveBeenCalledTimes(1);
  });

  it('shows its own toast when handing the local record on fails, and keeps the pick', async () => {
    vi.spyOn(iconResourceReader, 'readFile').mockResolvedValue(record('local'));
    render(
      <SourcePanel
        onSubmit={() => {
          throw new Error('cannot show it');
        }}
      />,
    );
    await pickFile('icons.ttf');
    await waitFor(() => expect(buttonStates()[0]).toEqual(['解析文件', false]));
    fireEvent.click(buttons()[0] as HTMLButtonElement);
    await waitFor(() => expect(toasts).toEqual(['加载字体失败，请检查字体是否损坏']));
    expect(document.querySelector('.app-container-upload-name')?.textContent).toBe('icons.ttf');
  });
});
