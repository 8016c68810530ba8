// @vitest-environment jsdom
import './testEnvironment';
import { describe, expect, it } from 'vitest';
import { warmUpPanel } from './warmUpPanel';

describe('warmUpPanel', () => {
  it('draws the panel out of sight and leaves the document, the focus and the head as they were', async () => {
    document.body.innerHTML = '<div id="root"><textarea></textarea></div>';
    const textarea = document.querySelector('textarea') as HTMLTextAreaElement;
    textarea.focus();
    const head = document.head.innerHTML;
    let drawn = false;
    const watch = new MutationObserver(() => {
      drawn ||= document.querySelector('[inert][aria-hidden="true"] .ant-drawer .app-font-ostrel .app-font-item') !== null;
    });
    watch.observe(document.body, { childList: true, subtree: true });
    // As in the page: React renders at once, not queued for a test's act().
    const environment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    environment.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      await warmUpPanel();
    } finally {
      environment.IS_REACT_ACT_ENVIRONMENT = true;
    }
    watch.disconnect();
    expect(drawn).toBe(true);
    expect([document.body.innerHTML, document.head.innerHTML, document.activeElement]).toEqual(['<div id="root"><textarea></textarea></div>', head, textarea]);
  });
});
