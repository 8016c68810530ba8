// The real program under Xvfb: its window, its page, and how it ends.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, it } from 'node:test';
import {
  countMappedWindows,
  findWindow,
  pageStands,
  programEnvironment,
  sleep,
  startDrivenProgram,
  startInspectableProgram,
  startProgram,
  startXvfb,
  stopAll,
  temporaryFolder,
  webProcessesBelow,
  x11Window,
} from './harness.mjs';

const fatalReport = /^thread 'main' failed at [^\n]+:\d+:\d+:\nerror while running glyphlens application: /;

let display;
before(async () => {
  display = await startXvfb();
});
after(stopAll);

describe('the page in the window', () => {
  let driver;
  before(async () => {
    driver = await startDrivenProgram(display, temporaryFolder('driven'));
    await pageStands(driver);
  });
  after(async () => {
    await driver?.quit();
  });

  it('opens an 860 x 600 window titled "glyphlens" on the root of its own scheme', async () => {
    const window = await findWindow(display, 'glyphlens');
    assert.deepEqual([window.width, window.height], [860, 600]);
    const page = await driver.executeScript(`return {
      href: location.href,
      origin: location.origin,
      visited: history.length,
      size: [innerWidth, innerHeight],
    }`);
    assert.deepEqual(page, {
      href: 'glyphlens://localhost/',
      origin: 'glyphlens://localhost',
      visited: 1,
      size: [860, 600],
    });
  });

  it('runs its script as a module and applies its style sheet', async () => {
    const page = await driver.executeScript(`
      const script = document.querySelector('script[src="/assets/index.c3d938dd.js"]');
      return {
        moduleScript: script?.type === 'module' && script.getAttribute('crossorigin') === '',
        rendered: document.querySelector('#root > .App .app-slogan-title')?.textContent,
        ground: getComputedStyle(document.body).backgroundColor,
        family: getComputedStyle(document.querySelector('.App')).fontFamily,
        sloganWidth: getComputedStyle(document.querySelector('.app-slogan')).width,
      };`);
    assert.deepEqual(page, {
      moduleScript: true,
      rendered: 'Glyphlens',
      ground: 'rgb(9, 7, 36)',
      family: 'v-sans',
      sloganWidth: '860px',
    });
  });

  it('loads both faces of its font and both of its images', async () => {
    const loaded = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const image = (url) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
        img.onerror = () => resolve('failed');
        img.src = url;
      });
      (async () => {
        await document.fonts.load('400 16px v-sans');
        await document.fonts.load('600 16px v-sans');
        const faces = [...document.fonts].filter((face) => face.family.replaceAll('"', '') === 'v-sans')
          .map((face) => face.weight + ' ' + face.status).sort();
        const logo = document.querySelector('.app-slogan-logo');
        const background = getComputedStyle(document.querySelector('.app-container-box')).backgroundImage;
        const backgroundUrl = background.slice(background.indexOf('(') + 1, background.lastIndexOf(')')).replaceAll('"', '');
        return {
          faces,
          logo: [logo.complete, logo.naturalWidth, logo.naturalHeight],
          backgroundUrl,
          background: await image(backgroundUrl),
        };
      })().then(done, (error) => done(String(error)));`);
    assert.deepEqual(loaded, {
      faces: ['400 loaded', '600 loaded'],
      logo: [true, 512, 512],
      backgroundUrl: 'glyphlens://localhost/assets/background-image.deef39da.png',
      background: [2200, 1248],
    });
  });

  it('serves each page file with its media type and the page origin', async () => {
    const answers = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const paths = ['/', '/assets/index.c3d938dd.js', '/assets/index.76c76df5.css',
        '/assets/LatoLatin-Regular.ddd4ef7f.woff2', '/assets/logo.b1c6b3d1.png', '/no-such-file'];
      Promise.all(paths.map(async (path) => {
        const response = await fetch(path);
        return [path, response.status, response.headers.get('content-type'),
          response.headers.get('access-control-allow-origin'), response.headers.has('content-security-policy')];
      })).then(done, (error) => done(String(error)));`);
    const origin = 'glyphlens://localhost';
    assert.deepEqual(answers, [
      ['/', 200, 'text/html', origin, false],
      ['/assets/index.c3d938dd.js', 200, 'text/javascript', origin, false],
      ['/assets/index.76c76df5.css', 200, 'text/css', origin, false],
      ['/assets/LatoLatin-Regular.ddd4ef7f.woff2', 200, 'application/font-woff', origin, false],
      ['/assets/logo.b1c6b3d1.png', 200, 'image/png', origin, false],
      ['/no-such-file', 200, 'text/html', origin, false],
    ]);
  });

  it('stays on its page when a file is dropped where the page takes no drop', async () => {
    const file = join(temporaryFolder('drop'), 'notes.txt');
    writeFileSync(file, 'would replace the page');
    const window = await findWindow(display, 'glyphlens');
    await x11Window(display, 'drop', window.id, '430', '400', pathToFileURL(file).href);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await driver.executeScript('return location.href'), 'glyphlens://localhost/');
    assert.equal(await driver.executeScript('return document.querySelector(".App") !== null'), true);
  });

  it('hands a drop to the page rather than taking it itself', async () => {
    const file = join(temporaryFolder('drop'), 'icons.txt');
    writeFileSync(file, 'dropped bytes');
    await driver.executeScript(`
      window.drops = [];
      for (const type of ['dragenter', 'dragover']) document.addEventListener(type, (event) => event.preventDefault());
      document.addEventListener('drop', (event) => {
        event.preventDefault();
        window.drops.push([...event.dataTransfer.types]);
      }, { once: true });`);
    const window = await findWindow(display, 'glyphlens');
    assert.equal(await x11Window(display, 'drop', window.id, '430', '400', pathToFileURL(file).href), 'accepted');
    await driver.wait(async () => (await driver.executeScript('return window.drops.length')) > 0, 5000);
    // WebKitGTK 2.50 withholds a dropped file's contents from pages (dataTransfer.files stays
    // empty), so only the drop itself is checked here.
    assert.ok((await driver.executeScript('return window.drops[0]')).includes('text/uri-list'));
  });

  it('shows the page as a user sees it', async () => {
    const shot = await driver.takeScreenshot();
    writeFileSync(join(process.env.GLYPHLENS_BUILD, 'e2e-window.png'), shot, 'base64');
    assert.ok(shot.length > 1000);
  });
});

describe('start and end of the process', () => {
  it('creates a missing data folder with its parents, and closing the window exits 0', async () => {
    const dataHome = join(temporaryFolder('fresh'), 'missing', 'parents');
    const started = startProgram({ display, dataHome });
    const window = await findWindow(display, 'glyphlens');
    assert.ok(statSync(join(dataHome, 'app.glyphlens.viewer')).isDirectory());
    await x11Window(display, 'close', window.id);
    const { code, signal } = await started.exited;
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  });

  it('leaves an existing data folder as it is, and command-line arguments change nothing', async () => {
    const dataHome = temporaryFolder('existing');
    const folder = join(dataHome, 'app.glyphlens.viewer');
    mkdirSync(folder);
    writeFileSync(join(folder, 'mine.txt'), 'kept');
    const before = statSync(folder).ino;
    const started = startProgram({ display, dataHome, args: ['--help', '--display=:99', 'icons.ttf', '--version'] });
    const window = await findWindow(display, 'glyphlens');
    assert.deepEqual([window.width, window.height], [860, 600]);
    await x11Window(display, 'close', window.id);
    const { code } = await started.exited;
    assert.equal(code, 0);
    // The same folder, not a new one in its place, with what it held.
    assert.equal(statSync(folder).ino, before);
    assert.equal(readFileSync(join(folder, 'mine.txt'), 'utf8'), 'kept');
  });

  it('exits 101 with the fatal report when there is no display', async () => {
    const env = programEnvironment(display, temporaryFolder('nodisplay'));
    delete env.DISPLAY;
    const { code, stderr } = await startProgram({ env }).exited;
    assert.equal(code, 101);
    assert.match(stderr, fatalReport);
    assert.match(stderr, /cannot open a display/);
  });

  it('exits 101 before any window exists when the data folder cannot be made', async () => {
    const blocker = join(temporaryFolder('blocked'), 'file');
    writeFileSync(blocker, 'not a folder');
    const { maps, result } = await countMappedWindows(display, () =>
      startProgram({ display, dataHome: join(blocker, 'data') }).exited,
    );
    assert.equal(result.code, 101);
    assert.match(result.stderr, fatalReport);
    assert.match(result.stderr, /cannot create the web view's data folder .*file\/data\/app\.glyphlens\.viewer: Not a directory/);
    assert.equal(maps, 0);
  });
});

describe('a crashed page process', () => {
  const sheet = '.icon-a:before { content: "\\f000"; }';
  const server = createServer((request, response) => response.writeHead(200).end(sheet));
  let crashDisplay;
  before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    // A display of its own: a window left by a failure here must not be taken for another test's.
    crashDisplay = await startXvfb();
  });
  after(() => server.close());

  // Opens a session on the running program once its page shows, a page other than `crashed`.
  async function pageSession(program) {
    for (;;) {
      if (program.child.exitCode !== null) throw new Error(`the program ended with ${program.child.exitCode}`);
      const driver = await program.session().catch(() => null);
      const shown = await driver
        ?.wait(() => driver.executeScript('return document.querySelector(".App") !== null && !window.crashed'), 5000)
        .catch(() => false);
      if (shown) return driver;
      await driver?.quit().catch(() => {});
      await sleep(200);
    }
  }

  // Ends the process of the page that `driver` shows, as a crash would. The driver drops the
  // session of a crashed page; it is let go of here, so that the next one can open.
  async function crash(program, driver) {
    const webProcesses = webProcessesBelow(program.child.pid);
    assert.equal(webProcesses.length, 1);
    process.kill(webProcesses[0], 'SIGKILL');
    while (await driver.executeScript('return 1').then(() => true, () => false)) await sleep(50);
    await driver.quit().catch(() => {});
  }

  // Starts the program and crashes its page once it shows.
  async function startAndCrash() {
    const program = await startInspectableProgram(crashDisplay, temporaryFolder('crash'));
    const driver = await pageSession(program);
    await driver.executeScript('window.crashed = true');
    await crash(program, driver);
    return program;
  }

  it('loads the page anew in the same window, which still reads and closes with exit code 0', async () => {
    const program = await startAndCrash();
    const driver = await pageSession(program);
    const reply = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const http = (message) => window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message });
      http({ cmd: 'createClient' })
        .then((client) => http({ cmd: 'httpRequest', client, options: { url: arguments[0], method: 'GET', responseType: 2 } }))
        .then((reply) => done([reply.status, reply.data]), (failure) => done(String(failure)));`,
      `http://127.0.0.1:${server.address().port}/icons.css`);
    assert.deepEqual(reply, [200, sheet]);
    const window = await findWindow(crashDisplay, 'glyphlens');
    await x11Window(crashDisplay, 'close', window.id);
    const { code, signal, stderr } = await program.exited;
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
    assert.equal(stderr, "glyphlens: the web view's process stopped: it crashed; loading the page anew\n");
  });

  it('ends with exit code 101 and the fatal report when the new process dies soon as well', async () => {
    const program = await startAndCrash();
    await crash(program, await pageSession(program));
    const { code, signal, stderr } = await program.exited;
    assert.deepEqual({ code, signal, stderr }, { code: 101, signal: null, stderr });
    const [reload, ...report] = stderr.split(/(?<=\n)/);
    assert.equal(reload, "glyphlens: the web view's process stopped: it crashed; loading the page anew\n");
    assert.match(report.join(''), fatalReport);
    assert.match(report.join(''), /the web view's process stopped: it crashed, again soon after the page was loaded anew/);
  });
});
