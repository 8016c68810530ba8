// @vitest-environment jsdom
// @vitest-environment-options { "url": "https://example.com/page.html" }
// A document of any other origin gets the channel, the serialiser and the metadata, but no bridge.
import { expect, it } from 'vitest';
import { invoke } from './invoke';
import { startDocument } from './injectedScripts';

it('has ipc but no postBridgeMessage, sends nothing, and invoke rejects at once', async () => {
  const posted = startDocument('https://glyphlens.localhost');
  expect(typeof window.ipc.postMessage).toBe('function');
  expect(typeof Reflect.get(window, '__glyphlensPostMessage')).toBe('function');
  expect(window.windowMetadata?.__currentWindow).toEqual({ label: 'main' });
  expect(window.postBridgeMessage).toBeUndefined();
  expect(Reflect.get(window, '__glyphlens')).toBeUndefined();
  expect(posted).toEqual([]);

  await expect(invoke('anything')).rejects.toBeInstanceOf(TypeError);
  // Both reply functions of the failed call stay; nothing was posted.
  expect(Object.getOwnPropertyNames(window).filter((name) => /^_\d+$/.test(name))).toHaveLength(2);
  expect(posted).toEqual([]);

  // What such a document posts goes out without the token, and the shell drops it.
  window.ipc.postMessage('{"cmd":"x","callback":1,"error":2}');
  expect(posted).toEqual(['{"cmd":"x","callback":1,"error":2}']);
});
