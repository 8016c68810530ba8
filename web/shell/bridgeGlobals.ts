// What the shell's injected scripts put on the page's window object, as the page sees it.

/** One call as it crosses the bridge: the command, the two reply ids, then the call's own keys. */
export interface BridgeMessage {
  cmd: string;
  callback: number;
  error: number;
  [key: string]: unknown;
}

export interface WindowMetadata {
  __windows: { label: string }[];
  __currentWindow: { label: string };
}

declare global {
  interface Window {
    /** Sends one call to the shell; only documents of the page's own origin have it. */
    postBridgeMessage?: (message: BridgeMessage) => void;
    ipc: { postMessage(message: string): void };
    windowMetadata?: WindowMetadata;
  }
}

/** The command of every module call; the shell routes it by its module name. */
export const moduleCallCommand = 'moduleCall';
