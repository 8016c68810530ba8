// The page fetching through the shell in the real program, from a loopback server: fonts as
// bytes, style sheets as text, overlapping calls, replies that arrive late, peers that trickle,
// and the end of the process while a name lookup hangs.
import assert from 'node:assert/strict';
import { createSocket } from 'node:dgram';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createRawServer } from 'node:net';
import { cpus } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import {
  exitRecordingWrapper,
  findWindow,
  pageStands,
  panelOpened,
  readLink,
  sleep,
  startDrivenProgram,
  startInspectableProgram,
  startXvfb,
  stopAll,
  temporaryFolder,
  x11Window,
} from './harness.mjs';

const fontFile = '/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.woff';
const styleFile = '/usr/share/fonts-font-awesome/css/font-awesome.css';

// Answers /font.woff and /icons.css, and holds /hold/NAME until /release/NAME is asked for.
const held = new Map();
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://127.0.0.1').pathname;
  if (path === '/font.woff') {
    response.writeHead(200, { 'content-type': 'font/woff' }).end(readFileSync(fontFile));
  } else if (path === '/icons.css') {
    response.writeHead(200, { 'content-type': 'text/css' }).end(readFileSync(styleFile));
  } else if (path.startsWith('/hold/')) {
    held.set(path.slice(6), response);
  } else if (path.startsWith('/release/')) {
    const name = path.slice(9);
    held.get(name)?.writeHead(200, { 'content-type': 'text/plain' }).end(`released ${name}`);
    held.delete(name);
    response.end();
  } else {
    response.writeHead(404).end('no such file');
  }
});
let base;
async function release(name) {
  await fetch(`${base}/release/${name}`);
}
async function isHeld(name) {
  return held.has(name);
}

// Has the page ask for /hold/NAME through the shell, and returns once the server holds it.
async function startHeldRequest(name) {
  await driver.executeScript(`
    window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message: { cmd: 'createClient' } }).then((client) =>
      window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message: { cmd: 'httpRequest', client,
        options: { url: arguments[0], method: 'GET', responseType: 2 } } }));`, `${base}/hold/${name}`);
  while (!(await isHeld(name))) await sleep(20);
}

// Peers that keep a request open with a byte every 20 s: in the head, in the body after a prompt
// head, or as 100 Continue heads without end.
const trickled = {
  head: { prompt: '', rest: 'HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok' },
  body: { prompt: 'HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n', rest: 'x'.repeat(20) },
  continue: { prompt: 'HTTP/1.1 100 Continue\r\n\r\n', rest: 'HTTP/1.1 100 Continue\r\n\r\n'.repeat(10) },
};
const trickleServer = createRawServer((socket) => {
  socket.on('error', () => {});
  socket.once('data', (request) => {
    // A head whose one header line is 200 KB long, all at once.
    if (/^GET \/long-head /.test(request.toString())) return socket.end(`HTTP/1.1 200 OK\r\nX-Long: ${'a'.repeat(200_000)}\r\nContent-Length: 2\r\n\r\nok`);
    const { prompt, rest } = trickled[/^GET \/(\w+)/.exec(request.toString())?.[1]] ?? trickled.head;
    let sent = 0;
    const next = () => {
      if (socket.destroyed || sent === rest.length) return;
      socket.write(rest[sent++]);
      timer.refresh();
    };
    const timer = setTimeout(next, 20000);
    socket.once('close', () => clearTimeout(timer));
    socket.write(prompt);
    next();
  });
});

let display;
let driver;
let exited;
before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  await new Promise((resolve) => trickleServer.listen(0, '127.0.0.1', resolve));
  display = await startXvfb();
  const folder = temporaryFolder('http');
  let wrapper;
  ({ wrapper, exited } = exitRecordingWrapper(folder));
  driver = await startDrivenProgram(display, folder, wrapper);
  await pageStands(driver);
});
after(async () => {
  await driver?.quit().catch(() => {});
  await stopAll();
  server.close();
  trickleServer.close();
});

// Runs `body` in the page with `http(message)` sending one command to the shell's Http module.
function inPage(body, ...args) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = [...arguments].slice(0, -1);
    const http = (message) => window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message });
    const settle = (promise) => promise.then((value) => ({ value }), (failure) => ({ failure: String(failure) }));
    (async () => { ${body} })().then(done, (failure) => done({ threw: String(failure) }));`, ...args);
}

describe('fetching through the shell', () => {
  it('gets a font as bytes and a style sheet as text, with the status and headers', async () => {
    const font = readFileSync(fontFile);
    const got = await inPage(`
      const client = await http({ cmd: 'createClient' });
      const font = await http({ cmd: 'httpRequest', client, options: { url: args[0] + '/font.woff', method: 'GET', responseType: 3 } });
      const sheet = await http({ cmd: 'httpRequest', client, options: { url: args[0] + '/icons.css', method: 'get', responseType: 2 } });
      const missing = await http({ cmd: 'httpRequest', client, options: { url: args[0] + '/nothing.css', method: 'GET', responseType: 2 } });
      return {
        font: [font.status, font.url, font.headers['content-type'], font.data.length, font.data.reduce((sum, byte) => (sum * 31 + byte) % 1000000007, 0)],
        sheet: [sheet.status, sheet.data.length, sheet.data.slice(0, 40)],
        missing: [missing.status, missing.data],
        refused: await settle(http({ cmd: 'httpRequest', client, options: { url: 'ftp://127.0.0.1/a.css', method: 'GET', responseType: 2 } })),
      };`, base);
    const checksum = [...font].reduce((sum, byte) => (sum * 31 + byte) % 1000000007, 0);
    const sheet = readFileSync(styleFile, 'utf8');
    assert.deepEqual(got, {
      font: [200, `${base}/font.woff`, 'font/woff', font.length, checksum],
      sheet: [200, sheet.length, sheet.slice(0, 40)],
      missing: [404, 'no such file'],
      refused: { failure: 'url not allowed on the configured scope: ftp://127.0.0.1/a.css' },
    });
  });

  it('makes a client for each of two calls started together, and answers each through its own ids', async () => {
    const pending = inPage(`
      const [first, second] = await Promise.all([http({ cmd: 'createClient' }), http({ cmd: 'createClient' })]);
      const slow = http({ cmd: 'httpRequest', client: first, options: { url: args[0] + '/hold/slow', method: 'GET', responseType: 2 } });
      const order = [];
      slow.then(() => order.push('slow'));
      const fast = await http({ cmd: 'httpRequest', client: second, options: { url: args[0] + '/icons.css', method: 'GET', responseType: 2 } });
      order.push('fast');
      const slowReply = await slow;
      return { distinct: first !== second, order, slow: slowReply.data, fast: fast.status };`, base);
    while (!(await isHeld('slow'))) await sleep(20);
    await sleep(300);
    await release('slow');
    assert.deepEqual(await pending, { distinct: true, order: ['fast', 'slow'], slow: 'released slow', fast: 200 });
  });

  it('only warns when a reply comes for a page that was reloaded meanwhile', async () => {
    await startHeldRequest('late');
    await driver.navigate().refresh();
    await pageStands(driver);
    await driver.executeScript(`
      window.warnings = [];
      const warn = console.warn.bind(console);
      console.warn = (...args) => { window.warnings.push(args.map(String).join(' ')); warn(...args); };
      window.replyFunctionsBefore = Object.getOwnPropertyNames(window).filter((name) => /^_\\d+$/.test(name)).sort().join();`);
    await release('late');
    await driver.wait(async () => (await driver.executeScript('return window.warnings.length')) > 0, 5000);
    const after = await driver.executeScript(`return {
      warnings: window.warnings,
      same: Object.getOwnPropertyNames(window).filter((name) => /^_\\d+$/.test(name)).sort().join() === window.replyFunctionsBefore,
      page: document.querySelector('.App') !== null,
    }`);
    assert.equal(after.warnings.length, 1);
    assert.match(after.warnings[0], /No reply function _\d+ in this page: this happens when the page is reloaded/);
    assert.equal(after.same, true);
    assert.equal(after.page, true);
  });

  it('fails each trickling peer with the read time-out, and reads a normal link once a worker is free', async () => {
    // As many tricklers as the shell has workers, so that the normal link waits for one of them.
    const kinds = Object.keys(trickled);
    const links = Array.from(
      { length: Math.max(cpus().length, kinds.length) },
      (_, i) => `http://127.0.0.1:${trickleServer.address().port}/${kinds[i % kinds.length]}`,
    );
    await driver.executeScript(`
      window.trickles = [];
      const started = Date.now();
      const http = (message) => window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message });
      const get = (client, url) => http({ cmd: 'httpRequest', client, options: { url, method: 'GET', responseType: 2 } });
      http({ cmd: 'createClient' }).then((client) => {
        for (const link of arguments[0]) {
          get(client, link).then(() => 'answered', String).then((outcome) =>
            window.trickles.push({ link, outcome, afterMs: Date.now() - started }));
        }
        get(client, arguments[1]).then((reply) => reply.status, String).then((outcome) =>
          window.normal = { outcome, afterMs: Date.now() - started });
      });`, links, `${base}/icons.css`);
    await driver.wait(async () => driver.executeScript('return window.trickles.length === arguments[0] && !!window.normal', links.length), 90000, 'every request answered', 1000);
    const { trickles, normal } = await driver.executeScript('return { trickles: window.trickles, normal: window.normal }');
    for (const { link, outcome, afterMs } of trickles) {
      assert.equal(outcome, 'Network Error: Io Error: read timed out: fewer than 30 bytes in 30 s: Io Error: read timed out: fewer than 30 bytes in 30 s', link);
      assert.ok(afterMs < 60000, `${link} failed after ${afterMs} ms`);
    }
    assert.equal(normal.outcome, 200);
    console.log(`trickling peers failed after ${trickles.map((t) => t.afterMs).join(', ')} ms; the normal read after ${normal.afterMs} ms`);
  });

  it('fails a response head of a 200 KB line as the invalid head it is', async () => {
    const got = await inPage(`
      const client = await http({ cmd: 'createClient' });
      return settle(http({ cmd: 'httpRequest', client, options: { url: args[0], method: 'GET', responseType: 2 } }));`, `http://127.0.0.1:${trickleServer.address().port}/long-head`);
    assert.deepEqual(got, { failure: 'Network Error: InvalidResponse: invalid header: InvalidResponse: invalid header' });
  });

  it('exits 0 when the window closes while a request is still running', async () => {
    await startHeldRequest('forever');
    const window = await findWindow(display, 'glyphlens');
    const started = Date.now();
    await x11Window(display, 'close', window.id);
    const end = await exited(started);
    assert.equal(end?.code, '0');
    assert.ok(end.afterMs < 1000, `the process ended ${end.afterMs} ms after the close`);
  });
});

describe('the HTTP stack', () => {
  const holdsCurl = (pid) => readFileSync(`/proc/${pid}/maps`, 'utf8').includes('libcurl');

  it('is loaded only once the link box holds a link it can read, and then reads it', async () => {
    const program = await startInspectableProgram(display, temporaryFolder('lazy-http'));
    const session = await program.session();
    try {
      await pageStands(session);
      // Long enough for the page's warm-up after its first frame.
      await sleep(1500);
      const box = session.findElement(By.css('.app-container-textarea'));
      await box.sendKeys('https://example.com/logo.png');
      await sleep(300);
      assert.equal(holdsCurl(program.child.pid), false);
      await readLink(session, `${base}/font.woff`);
      await panelOpened(session);
      assert.equal(holdsCurl(program.child.pid), true);
      assert.ok(await session.executeScript('return document.querySelectorAll(".app-font-item").length > 600'));
    } finally {
      await session.quit().catch(() => {});
      program.child.kill();
    }
  });
});

describe('a name server that never answers', () => {
  // The program runs in a mount namespace of its own whose resolv.conf names a loopback name
  // server that takes every query and answers none: a lookup hangs there for the resolver's
  // whole time-out. Making the namespace and binding port 53 need root, as the test command runs.
  const nameServer = createSocket('udp4');
  const queries = [];
  nameServer.on('message', (query) => queries.push(query));
  let stalledDisplay;
  let stalledDriver;
  let stalledExit;
  before(async () => {
    // A name server stands on port 53 and the program sees it through a mount namespace of its
    // own: both take root, which the test command has as the README says.
    assert.equal(process.getuid(), 0, 'the silent name server needs root');
    await new Promise((resolve) => nameServer.bind(53, '127.0.0.77', resolve));
    // A display of its own, so that no other program's window is taken for this one.
    stalledDisplay = await startXvfb();
    const folder = temporaryFolder('stalled');
    const resolvConf = join(folder, 'resolv.conf');
    writeFileSync(resolvConf, 'nameserver 127.0.0.77\n');
    let wrapper;
    ({ wrapper, exited: stalledExit } = exitRecordingWrapper(
      folder,
      `unshare --mount sh -c 'mount --bind "${resolvConf}" /etc/resolv.conf && exec "$0" "$@"'`,
    ));
    stalledDriver = await startDrivenProgram(stalledDisplay, folder, wrapper);
    await pageStands(stalledDriver);
  });
  after(async () => {
    await stalledDriver?.quit().catch(() => {});
    nameServer.close();
  });

  it('ends the process within a second of the close while a lookup hangs', async () => {
    await stalledDriver.executeScript(`
      window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message: { cmd: 'createClient' } }).then((client) =>
        window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message: { cmd: 'httpRequest', client,
          options: { url: 'http://icons.stalled.example/font.woff', method: 'GET', responseType: 3 } } }));`);
    const asked = Date.now();
    while (queries.length === 0 && Date.now() - asked < 10000) await sleep(20);
    assert.ok(queries.length > 0, 'the lookup reached the silent name server');
    await sleep(500);
    const window = await findWindow(stalledDisplay, 'glyphlens');
    const started = Date.now();
    await x11Window(stalledDisplay, 'close', window.id);
    const end = await stalledExit(started, 30000);
    assert.equal(end?.code, '0');
    console.log(`the process ended ${end.afterMs} ms after the close`);
    assert.ok(end.afterMs < 1000, `the process ended ${end.afterMs} ms after the close`);
  });
});
