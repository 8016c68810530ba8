// The script bridge in the real program: calls from the page reach the shell and are answered
// through their own reply functions; what the shell must not answer stays unanswered.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { pageStands, sleep, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from './harness.mjs';

let display;
let driver;
before(async () => {
  display = await startXvfb();
  driver = await startDrivenProgram(display, temporaryFolder('bridge'));
  await pageStands(driver);
});
after(async () => {
  await driver?.quit();
  await stopAll();
});

// Runs `body` (an async function's text, with `done` to call) in the page and returns what it gives.
function inPage(body) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    (async () => { ${body} })().then(done, (failure) => done({ threw: String(failure) }));`);
}

// Records console errors and warnings, and calls of the reply functions _9001 and _9002.
const watch = `
  window.seen = { errors: [], warnings: [], replies: [] };
  const error = console.error.bind(console);
  const warn = console.warn.bind(console);
  console.error = (...args) => { window.seen.errors.push(args.map(String).join(' ')); error(...args); };
  console.warn = (...args) => { window.seen.warnings.push(args.map(String).join(' ')); warn(...args); };
  for (const id of [9001, 9002]) {
    Object.defineProperty(window, '_' + id, { configurable: true, value: (value) => window.seen.replies.push([id, value]) });
  }`;
const replyFunctions = `Object.getOwnPropertyNames(window).filter((name) => /^_\\d+$/.test(name) && !['_9001', '_9002'].includes(name))`;

describe('the script bridge', () => {
  it('gives the page its scripts, and answers the load-time question but not the load notice', async () => {
    const page = await inPage(`
      await new Promise((resolve) => setTimeout(resolve, 300));
      return {
        ipc: Object.isFrozen(window.ipc) && typeof window.ipc.postMessage,
        post: typeof window.postBridgeMessage,
        pattern: window.__glyphlensPattern,
        metadata: window.windowMetadata,
        // The notice's two reply functions stay; the question's were removed by its answer.
        waiting: ${replyFunctions}.length,
      };`);
    assert.deepEqual(page, {
      ipc: 'function',
      post: 'function',
      pattern: { pattern: 'brownfield' },
      metadata: { __windows: [{ label: 'main' }], __currentWindow: { label: 'main' } },
      waiting: 2,
    });
  });

  it('answers module calls and plugin calls through their own ids, and removes both reply functions', async () => {
    const answers = await inPage(`
      const before = ${replyFunctions}.length;
      const call = (command, args) => window.__glyphlens.invoke(command, args).then(
        (value) => ['resolved', value], (failure) => ['rejected', failure]);
      const answers = await Promise.all([
        call('moduleCall', { moduleName: 'Notification', message: { cmd: 'isPermissionGranted' } }),
        call('moduleCall', { moduleName: 'Cli', message: { cmd: 'matches' } }),
        call('moduleCall', { moduleName: 'Http', message: { cmd: 'nothing' } }),
        call('plugin:fs|read_file', {}),
      ]);
      return { answers, left: ${replyFunctions}.length - before };`);
    assert.deepEqual(answers.answers, [
      ['resolved', false],
      ['rejected', 'The `Cli` module is not enabled. You must enable one of its APIs in the allowlist.'],
      ['rejected', answers.answers[2][1]],
      ['rejected', 'plugin fs not found'],
    ]);
    assert.match(answers.answers[2][1], /^unknown variant `nothing`/);
    assert.equal(answers.left, 0);
  });

  it('writes a console error for a message it cannot decode, and answers nothing', async () => {
    const seen = await inPage(`
      ${watch}
      window.ipc.postMessage(JSON.stringify({ cmd: 'moduleCall', error: 9002, moduleName: 'Notification',
        message: { cmd: 'isPermissionGranted' } }));
      window.ipc.postMessage('__WEBVIEW_MOUSE_MOVE__');
      window.ipc.postMessage('__WEBVIEW_LEFT_MOUSE_DOWN__');
      await new Promise((resolve) => setTimeout(resolve, 500));
      return window.seen;`);
    assert.deepEqual(seen, { errors: ['JSON error: missing field `callback`'], warnings: [], replies: [] });
  });

  it('ignores what any frame but the page itself posts, of another origin or its own', async () => {
    await driver.executeScript(`
      ${watch}
      for (const [id, sandbox] of [['foreign', 'allow-scripts'], ['own', null]]) {
        const frame = document.createElement('iframe');
        if (sandbox) frame.sandbox = sandbox;
        frame.src = '/frame';
        frame.id = id;
        document.body.append(frame);
      }`);
    await sleep(1000);
    const frames = [];
    for (const id of ['foreign', 'own']) {
      await driver.switchTo().frame(await driver.findElement({ id }));
      frames.push(await driver.executeScript(`
        const question = JSON.stringify({ cmd: 'moduleCall', callback: 9001, error: 9002, moduleName: 'Notification',
          message: { cmd: 'isPermissionGranted' } });
        window.ipc.postMessage(question);
        window.webkit.messageHandlers.glyphlens.postMessage(question);
        window.ipc.postMessage('{');
        return { origin: window.origin, top: window === window.top, ipc: typeof window.ipc.postMessage };`));
      await driver.switchTo().defaultContent();
    }
    assert.deepEqual(frames, [
      { origin: 'null', top: false, ipc: 'function' },
      { origin: 'glyphlens://localhost', top: false, ipc: 'function' },
    ]);
    await sleep(700);
    assert.deepEqual(await driver.executeScript('return window.seen'), { errors: [], warnings: [], replies: [] });
  });
});
