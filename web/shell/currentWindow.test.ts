// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  Reflect.deleteProperty(window, 'windowMetadata');
  vi.restoreAllMocks();
  vi.resetModules();
});

it('names the current window from the metadata, and takes "main" with a warning without it', async () => {
  Object.defineProperty(window, 'windowMetadata', {
    configurable: true,
    value: { __windows: [{ label: 'main' }, { label: 'other' }], __currentWindow: { label: 'other' } },
  });
  expect((await import('./currentWindow')).currentWindow).toEqual({ label: 'other' });

  vi.resetModules();
  Reflect.deleteProperty(window, 'windowMetadata');
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  expect((await import('./currentWindow')).currentWindow).toEqual({ label: 'main' });
  expect(warn).toHaveBeenCalledTimes(1);
});
