// The shell's script interface in the page: reply functions and the core invoke function.
(function () {
  if (window.__glyphlens === undefined) window.__glyphlens = {};

  // Defines the one-shot (or lasting) reply function "_ID" for a random 32-bit ID and returns the ID.
  function defineReplyFunction(handler, oneShot) {
    const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    const name = '_' + id;
    Object.defineProperty(window, name, {
      value: (value) => {
        if (oneShot) Reflect.deleteProperty(window, name);
        return handler ? handler(value) : undefined;
      },
      writable: false,
      enumerable: false,
      configurable: true,
    });
    return id;
  }

  // Until postBridgeMessage exists, a send waits and looks again every 50 ms.
  function send(message) {
    if (typeof window.postBridgeMessage === 'function') {
      window.postBridgeMessage(message);
    } else {
      setTimeout(() => send(message), 50);
    }
  }

  // Sends a command text with its arguments, or a whole message record, and settles with the
  // shell's answer.
  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const isRecord = typeof command === 'object' && command !== null;
      if (typeof command !== 'string' && !isRecord) {
        reject(new Error('Invalid argument type.'));
        return;
      }
      const callback = defineReplyFunction((value) => {
        resolve(value);
        Reflect.deleteProperty(window, '_' + error);
      }, true);
      const error = defineReplyFunction((value) => {
        reject(value);
        Reflect.deleteProperty(window, '_' + callback);
      }, true);
      send(isRecord ? { ...command, callback, error } : { cmd: command, callback, error, ...args });
    });
  }

  window.__glyphlens.defineReplyFunction = defineReplyFunction;
  window.__glyphlens.invoke = invoke;

  // The desktop-notification convenience would ask this before showing anything. It is left out,
  // so the answer is only taken in.
  invoke(__GLYPHLENS_MODULE_CALL_COMMAND__, {
    moduleName: 'Notification',
    message: { cmd: 'isPermissionGranted' },
  }).catch(() => {});
})();
