// @vitest-environment jsdom
// @vitest-environment-options { "url": "https://glyphlens.localhost/index.html" }
// The page's side of the bridge in a document of the page's own origin, with the shell's own
// injected scripts and reply scripts.
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { invoke, invokeModule } from './invoke';
import { failureScript, replyScript, startDocument, testSenderToken } from './injectedScripts';

const windowOrigin = 'https://glyphlens.localhost';
let posted: string[] = [];

beforeAll(() => {
  posted = startDocument(windowOrigin);
});

function replyFunctionNames(): string[] {
  return Object.getOwnPropertyNames(window).filter((name) => /^_\d+$/.test(name));
}

/** The last message posted, without the sender token that every message of this document carries. */
function lastMessage(): Record<string, unknown> {
  const text = posted.at(-1) ?? '';
  expect(text.startsWith(testSenderToken)).toBe(true);
  return JSON.parse(text.slice(testSenderToken.length)) as Record<string, unknown>;
}

describe('the injected scripts', () => {
  it('send the notification question and then the page-load notice, keys in order', () => {
    const [question, notice] = posted.map((text) => text.slice(testSenderToken.length));
    expect(question).toMatch(
      /^\{"cmd":"moduleCall","callback":\d+,"error":\d+,"moduleName":"Notification","message":\{"cmd":"isPermissionGranted"\}\}$/,
    );
    expect(notice).toMatch(/^\{"url":"https:\/\/glyphlens\.localhost\/index\.html","cmd":"__initialized","callback":\d+,"error":\d+\}$/);
    expect(posted.every((text) => text.startsWith(testSenderToken))).toBe(true);
  });

  it('define the bridge on the window so that the page cannot replace it', () => {
    for (const name of ['ipc', '__glyphlensPostMessage', 'windowMetadata', '__glyphlensPattern', 'postBridgeMessage']) {
      const property = Object.getOwnPropertyDescriptor(window, name);
      expect(property, name).toMatchObject({ writable: false, configurable: false });
    }
    for (const name of ['ipc', '__glyphlensPattern', 'postBridgeMessage'] as const) {
      expect(Object.isFrozen(Reflect.get(window, name)), name).toBe(true);
    }
    expect(Reflect.get(window, '__glyphlensPattern')).toEqual({ pattern: 'brownfield' });
    expect(window.windowMetadata).toEqual({ __windows: [{ label: 'main' }], __currentWindow: { label: 'main' } });
  });

  it('leave the notice unanswered and its reply functions defined, and answer the question once', () => {
    const [question, notice] = posted.map((text) => JSON.parse(text.slice(testSenderToken.length)) as { callback: number; error: number });
    expect(replyFunctionNames()).toEqual(expect.arrayContaining([`_${question!.callback}`, `_${notice!.callback}`, `_${notice!.error}`]));
    window.eval(replyScript(question!.callback, 'false'));
    expect(replyFunctionNames()).not.toContain(`_${question!.callback}`);
    expect(replyFunctionNames()).not.toContain(`_${question!.error}`);
    expect(replyFunctionNames()).toEqual(expect.arrayContaining([`_${notice!.callback}`, `_${notice!.error}`]));
  });
});

describe('invoke', () => {
  it('resolves through its callback id and then removes both reply functions', async () => {
    const before = replyFunctionNames();
    const answer = invoke<{ value: string }>('anything', { extra: 1 });
    const message = lastMessage();
    expect(Object.keys(message)).toEqual(['cmd', 'callback', 'error', 'extra']);
    const callback = message.callback as number;
    const error = message.error as number;
    expect(replyFunctionNames()).toEqual([...before, `_${callback}`, `_${error}`]);
    const property = Object.getOwnPropertyDescriptor(window, `_${callback}`);
    expect(property).toMatchObject({ writable: false, enumerable: false, configurable: true });

    // A long value with quotes and backslashes crosses in the long form and arrives unchanged.
    const value = `it's a \\ "test" ${'\''.repeat(12000)}\\'\u2028✓`;
    const reply = replyScript(callback, JSON.stringify({ value }));
    expect(reply).toContain("JSON.parse('");
    window.eval(reply);
    await expect(answer).resolves.toEqual({ value });
    expect(replyFunctionNames()).toEqual(before);
  });

  it('rejects through its error id with the failure text and then removes both reply functions', async () => {
    const before = replyFunctionNames();
    const answer = invokeModule({ moduleName: 'Http', message: { cmd: 'httpRequest', client: 7 } });
    const message = lastMessage();
    expect(message).toEqual({
      cmd: 'moduleCall',
      callback: message.callback,
      error: message.error,
      moduleName: 'Http',
      message: { cmd: 'httpRequest', client: 7 },
    });
    expect(Object.keys(message)).toEqual(['cmd', 'callback', 'error', 'moduleName', 'message']);
    window.eval(failureScript(message.error as number, 'http client dropped or not initialized'));
    await expect(answer).rejects.toBe('http client dropped or not initialized');
    expect(replyFunctionNames()).toEqual(before);
  });

  it('draws each id from the cryptographic random source, success id first', () => {
    const random = vi.spyOn(window.crypto, 'getRandomValues').mockImplementationOnce((array) => {
      (array as Uint32Array)[0] = 4294967295;
      return array;
    }).mockImplementationOnce((array) => {
      (array as Uint32Array)[0] = 0;
      return array;
    });
    void invoke('anything');
    expect(lastMessage()).toMatchObject({ callback: 4294967295, error: 0 });
    random.mockRestore();
  });

  it('a reply for a reply function that is gone only warns, naming its id', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const before = replyFunctionNames();
    window.eval(replyScript(123456, '{"late":true}'));
    expect(warn).toHaveBeenCalledTimes(1);
    expect(String(warn.mock.calls[0]![0])).toContain('_123456');
    expect(replyFunctionNames()).toEqual(before);
    warn.mockRestore();
  });
});
