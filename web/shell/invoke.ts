import { type BridgeMessage, moduleCallCommand } from './bridgeGlobals';
import { defineReplyFunction, deleteReplyFunction } from './replyFunction';

/**
 * Sends `command` with `args` to the shell and settles with its answer: resolved with a success
 * value, rejected with a failure value. Once either reply function has run, neither exists. In a
 * document without postBridgeMessage the promise rejects at once and both stay defined.
 */
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const callback = defineReplyFunction<T>((value) => {
      resolve(value);
      deleteReplyFunction(error);
    }, true);
    const error = defineReplyFunction<unknown>((value) => {
      reject(value);
      deleteReplyFunction(callback);
    }, true);
    const message: BridgeMessage = { cmd: command, callback, error, ...args };
    // Outside the page's own origin postBridgeMessage is missing, and the call below throws.
    (window.postBridgeMessage as (message: BridgeMessage) => void)(message);
  });
}

/** A call to one of the shell's modules. */
export interface ModuleCall {
  moduleName: string;
  message: { cmd: string; [field: string]: unknown };
}

export function invokeModule<T>(call: ModuleCall): Promise<T> {
  return invoke<T>(moduleCallCommand, { moduleName: call.moduleName, message: call.message });
}
