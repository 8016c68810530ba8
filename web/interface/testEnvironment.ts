// What the page's component tests need from jsdom beyond what it has.

// React lets act() run only where it is told that this is a test.
(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The kit's text area measures itself; jsdom lays nothing out, so there is nothing to observe.
globalThis.ResizeObserver ??= class {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
};

// The kit runs its opening and closing motions, and reports their ends, only where the platform
// has animation and transition events; jsdom runs no transitions, so each motion ends at the kit's deadline.
for (const name of ['AnimationEvent', 'TransitionEvent'] as const) {
  if (!(name in globalThis)) Object.defineProperty(globalThis, name, { value: class extends Event {}, configurable: true });
}
