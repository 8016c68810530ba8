// Starts what an end-to-end test needs around the real program: an X server (Xvfb), the
// WebKitGTK WebDriver service, and the program itself, each on a free display or port; stops
// them all when the test file ends, so that nothing is left running.
import { spawn, execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Builder, By, Key } from 'selenium-webdriver';

const run = promisify(execFile);

const buildDir = process.env.GLYPHLENS_BUILD;
if (!buildDir) throw new Error('GLYPHLENS_BUILD must name the build directory');
export const programPath = join(buildDir, 'glyphlens');
const x11WindowPath = join(buildDir, 'tests', 'x11_window');

const running = new Set();
const temporaryFolders = [];

function track(child) {
  running.add(child);
  child.once('exit', () => running.delete(child));
  return child;
}

export async function stopAll() {
  for (const child of running) child.kill('SIGKILL');
  await Promise.all([...running].map((child) => new Promise((resolve) => child.once('exit', resolve))));
  for (const folder of temporaryFolders.splice(0)) rmSync(folder, { recursive: true, force: true });
}

export function temporaryFolder(prefix) {
  const folder = mkdtempSync(join(tmpdir(), `glyphlens-${prefix}-`));
  temporaryFolders.push(folder);
  return folder;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server on a display number it picks itself.
export function startXvfb() {
  return new Promise((resolve, reject) => {
    const child = track(
      spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
      }),
    );
    let text = '';
    child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    child.once('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

async function waitForPort(port, child, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`process ended with ${child.exitCode}`);
    const open = await new Promise((resolve) => {
      const socket = new Socket();
      socket.once('connect', () => {
        socket.destroy();
        resolve(true);
      });
      socket.once('error', () => resolve(false));
      socket.connect(port, '127.0.0.1');
    });
    if (open) return;
    await sleep(50);
  }
  throw new Error(`nothing listens on port ${port}`);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The program's environment in a test: the test's display and a data home of its own.
export function programEnvironment(display, dataHome, extra = {}) {
  const env = { ...process.env, DISPLAY: display, XDG_DATA_HOME: dataHome, ...extra };
  delete env.WAYLAND_DISPLAY;
  delete env.WEBKIT_INSPECTOR_SERVER;
  return env;
}

// The program driven by WebDriver: WebKitWebDriver starts it and its session drives the main
// web view. Returns the driver; the program ends when the session is closed. `binary` may name a
// wrapper that starts the program.
export async function startDrivenProgram(display, dataHome, binary = programPath) {
  const port = await freePort();
  const driverProcess = track(
    spawn('WebKitWebDriver', [`--port=${port}`], {
      env: programEnvironment(display, dataHome),
      stdio: ['ignore', 'ignore', 'pipe'],
    }),
  );
  await waitForPort(port, driverProcess);
  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({
      browserName: 'glyphlens',
      'webkitgtk:browserOptions': { binary, args: [] },
    })
    .build();
  return driver;
}

// The program started directly with its automation channel open, as WebKitWebDriver would start it,
// so that it outlives the driver's sessions: `session()` opens a new one on the running program,
// as after a crash of its page, which ends the session before.
export async function startInspectableProgram(display, dataHome) {
  const inspectorPort = await freePort();
  const env = programEnvironment(display, dataHome);
  env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${inspectorPort}`;
  const started = startProgram({ env });
  await waitForPort(inspectorPort, started.child);
  const port = await freePort();
  const driverProcess = track(
    spawn('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspectorPort}`], { stdio: 'ignore' }),
  );
  await waitForPort(port, driverProcess);
  const session = () =>
    new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({ browserName: 'glyphlens' }).build();
  return { ...started, session };
}

// The processes below `root` that run its pages (WebKit's web processes).
export function webProcessesBelow(root) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The name stands in parentheses and may hold spaces; the state and parent follow it.
      const close = stat.lastIndexOf(')');
      names.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      parents.set(Number(entry), Number(stat.slice(close + 2).split(' ')[1]));
    } catch {
      // Gone meanwhile.
    }
  }
  const below = (pid) => {
    for (let parent = parents.get(pid); parent; parent = parents.get(parent)) if (parent === root) return true;
    return false;
  };
  return [...names].filter(([pid, name]) => name === 'WebKitWebProces' && below(pid)).map(([pid]) => pid);
}

// The program started directly, as a user starts it.
export function startProgram({ display, dataHome, args = [], env } = {}) {
  const child = track(
    spawn(programPath, args, {
      env: env ?? programEnvironment(display, dataHome),
      stdio: ['ignore', 'pipe', 'pipe'],
    }),
  );
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal, stderr })));
  return { child, exited };
}

export async function x11Window(display, ...args) {
  const { stdout } = await run(x11WindowPath, args, { env: { ...process.env, DISPLAY: display } });
  return stdout.trim();
}

// The mapped window titled `title`: its X id, size and origin on the screen.
export async function findWindow(display, title, timeoutMs = 20000) {
  const [id, width, height, x, y] = (await x11Window(display, 'find', title, String(timeoutMs))).split(' ');
  return { id, width: Number(width), height: Number(height), x: Number(x), y: Number(y) };
}

// Counts the top-level windows mapped on `display` while `during` runs.
export async function countMappedWindows(display, during) {
  const watcher = track(spawn(x11WindowPath, ['count-maps', '6000'], { env: { ...process.env, DISPLAY: display } }));
  let output = '';
  watcher.stdout.on('data', (chunk) => (output += chunk));
  while (!output.includes('watching')) await sleep(10);
  const result = await during();
  await new Promise((resolve) => watcher.once('exit', resolve));
  return { maps: Number(output.split('\n')[1]), result };
}

// A wrapper for WebKitWebDriver to start in place of the program: it runs the program, behind
// `inside` when given (a command that runs the words after it), and writes the program's exit
// code to a file, since the driver does not report it.
export function exitRecordingWrapper(folder, inside = '') {
  const exitCodeFile = join(folder, 'exit-code');
  const wrapper = join(folder, 'glyphlens');
  writeFileSync(wrapper, `#!/bin/sh\n${inside} "${programPath}" "$@"\necho $? > "${exitCodeFile}"\n`);
  chmodSync(wrapper, 0o755);
  // The exit code and how long after `since` it was written; null when nothing came in time.
  const written = () => existsSync(exitCodeFile) && readFileSync(exitCodeFile, 'utf8').endsWith('\n');
  const exited = async (since, timeoutMs = 10000) => {
    while (!written() && Date.now() - since < timeoutMs) await sleep(5);
    if (!written()) return null;
    return { code: readFileSync(exitCodeFile, 'utf8').trim(), afterMs: Date.now() - since };
  };
  return { wrapper, exited };
}

// Waits until the page stands in the window: App rendered into its mount element.
export async function pageStands(driver, withinMs = 20000) {
  await driver.wait(async () => driver.executeScript('return document.querySelector(".App") !== null'), withinMs);
}

// Types `link` into the link card as a user does and presses its button. The box is emptied by
// keys first: a script's clear() would leave the page's own state with the old link.
export async function readLink(driver, link) {
  const box = driver.findElement(By.css('.app-container-textarea'));
  await box.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
  await box.sendKeys(link);
  await driver.findElement(By.css('.app-container-box:nth-child(2) .app-container-button')).click();
}

// Waits until the panel stands open with its content in: the list or the empty block, and the
// drawer's motion ended.
export async function panelOpened(driver, withinMs = 20000) {
  await driver.wait(async () => driver.executeScript(`
    const wrapper = document.querySelector('.app-font-drawer .ant-drawer-content-wrapper');
    return wrapper !== null && !/motion/.test(wrapper.className) && document.querySelector('.app-font-list:not([hidden]), .app-font-empty') !== null;`), withinMs);
}

// Closes the panel with its cross and waits until the drawer has left the document.
export async function closePanel(driver) {
  await driver.findElement(By.css('.app-font-drawer-close')).click();
  await driver.wait(async () => driver.executeScript('return document.querySelector(".ant-drawer") === null'), 5000);
}
