// The windows that the shell knew when it made this one, and this window.
(function () {
  const labels = __GLYPHLENS_WINDOW_LABELS__;
  const current = __GLYPHLENS_CURRENT_WINDOW_LABEL__;
  Object.defineProperty(window, 'windowMetadata', {
    value: {
      __windows: labels.map((label) => ({ label })),
      __currentWindow: { label: current },
    },
  });
})();
