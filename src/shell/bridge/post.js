// Serialises a message record and posts its text through window.ipc.
Object.defineProperty(window, '__glyphlensPostMessage', {
  value: function (message) {
    window.ipc.postMessage(JSON.stringify(message));
  },
});
