// What the gallery benchmarks share: the page-side timer that resolves at the first frame after a
// condition holds, the opening and closing of the 7,430-icon grid, a keystroke in its search box,
// and the median of a round's figures.

// Defines window.__frameAfter(start, done): resolves with the time from `start` to the first frame
// after `done()` holds; a forced layout between the two frames makes sure the frame drew it.
export const frameAfter = `
  window.__frameAfter = (start, done) => new Promise((resolve) => {
    const poll = () => (done() ? requestAnimationFrame(() => { document.body.offsetHeight; requestAnimationFrame(() => resolve(performance.now() - start)); }) : requestAnimationFrame(poll));
    poll();
  });`;

// Clicks "解析链接" and resolves with the time to the first frame after the full grid is in the
// document; a read that ends in the empty state fails the run.
export async function openGrid(driver) {
  const time = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const start = performance.now();
    document.querySelector('.app-container-box:nth-child(2) .app-container-button').click();
    window.__frameAfter(start, () => document.querySelectorAll('.app-font-item').length > 7000 || document.querySelector('.app-font-empty') !== null).then(done);`);
  if (await driver.executeScript('return document.querySelector(".app-font-empty") !== null')) {
    throw new Error('the read of the link failed: the shell answered no fetch');
  }
  return time;
}

// Closes the panel by its close control and waits until its drawer has left the document.
export async function closeGrid(driver) {
  await driver.executeScript('document.querySelector(".app-font-drawer-close").click()');
  await driver.wait(async () => driver.executeScript('return document.querySelector(".ant-drawer") === null'), 5000);
}

// Sets the search box to `keyword` as a keystroke does and resolves with the time to the first
// frame after the number of cells has changed; needs `frameAfter` in the page.
export function keystroke(driver, keyword) {
  return driver.executeAsyncScript(`
    const [keyword] = arguments;
    const done = arguments[arguments.length - 1];
    const input = document.querySelector('.app-font-ostrel-search input');
    const before = document.querySelectorAll('.app-font-item').length;
    const start = performance.now();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, keyword);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    window.__frameAfter(start, () => document.querySelectorAll('.app-font-item').length !== before).then(done);`, keyword);
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
