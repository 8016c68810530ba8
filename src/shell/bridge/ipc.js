// Defines window.ipc, whose postMessage hands a text to the shell. It is registered twice: first
// for the top-level document alone, where the page's own origin gets the token by which the shell
// knows its sender, then for every frame, where it gives documents without one a channel whose
// messages the shell drops.
(function () {
  if (Object.prototype.hasOwnProperty.call(window, 'ipc')) return;
  // The document's own origin: a sandboxed document's is opaque whatever its address.
  const token = window.origin === __GLYPHLENS_WINDOW_ORIGIN__ ? __GLYPHLENS_SENDER_TOKEN__ : '';
  const channel = window.webkit.messageHandlers[__GLYPHLENS_CHANNEL_NAME__];
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage(message) {
        channel.postMessage(typeof message === 'string' ? token + message : message);
      },
    }),
  });
  // For windows without decorations, which move and resize through these two texts.
  window.addEventListener('mousedown', (event) => {
    if (event.buttons === 1) window.ipc.postMessage('__WEBVIEW_LEFT_MOUSE_DOWN__');
  });
  window.addEventListener('mousemove', () => window.ipc.postMessage('__WEBVIEW_MOUSE_MOVE__'));
})();
