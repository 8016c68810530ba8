/**
 * Defines the reply function "_ID" on the window for a random unsigned 32-bit ID and returns the
 * ID. The shell answers a call by calling it. It cannot be assigned, can be deleted and is not
 * enumerable; a one-shot one deletes itself before it hands the value on.
 */
export function defineReplyFunction<T>(handler: ((value: T) => unknown) | undefined, oneShot: boolean): number {
  const [id] = window.crypto.getRandomValues(new Uint32Array(1)) as unknown as [number];
  const name = `_${id}`;
  Object.defineProperty(window, name, {
    value: (value: T) => {
      if (oneShot) Reflect.deleteProperty(window, name);
      return handler?.(value);
    },
    writable: false,
    enumerable: false,
    configurable: true,
  });
  return id;
}

export function deleteReplyFunction(id: number): void {
  Reflect.deleteProperty(window, `_${id}`);
}
