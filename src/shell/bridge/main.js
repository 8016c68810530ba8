// The bridge for the page's own documents: postBridgeMessage, the core script, and the notice
// that a document has loaded. Documents of any other origin get none of it.
(function () {
  if (!window.location.origin.startsWith(__GLYPHLENS_WINDOW_ORIGIN__)) return;

  // Messages go straight to the shell, with no isolating frame between.
  Object.defineProperty(window, '__glyphlensPattern', { value: Object.freeze({ pattern: 'brownfield' }) });
  Object.defineProperty(window, 'postBridgeMessage', {
    value: Object.freeze(function (message) {
      if (window.__glyphlensPattern.pattern === 'brownfield') window.__glyphlensPostMessage(message);
    }),
  });

  __GLYPHLENS_CORE_SCRIPT__

  const noticePageLoad = () => window.__glyphlens.invoke({ url: window.location.href, cmd: '__initialized' });
  if (window.ipc) {
    noticePageLoad();
  } else {
    window.addEventListener('DOMContentLoaded', noticePageLoad);
  }
})();
