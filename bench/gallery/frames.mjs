// What both gallery benchmarks share: the page-side timer that resolves at the first frame after a
// condition holds, and the median of a round's figures.

// Defines window.__frameAfter(start, done): resolves with the time from `start` to the first frame
// after `done()` holds; a forced layout between the two frames makes sure the frame drew it.
export const frameAfter = `
  window.__frameAfter = (start, done) => new Promise((resolve) => {
    const poll = () => (done() ? requestAnimationFrame(() => { document.body.offsetHeight; requestAnimationFrame(() => resolve(performance.now() - start)); }) : requestAnimationFrame(poll));
    poll();
  });`;

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
