// Test support: the shell's injected scripts and reply scripts exactly as the shell makes them,
// from the probe program that the C++ build leaves in build/tests.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

const probe = join(process.env.GLYPHLENS_BUILD ?? join(import.meta.dirname, '..', '..', 'build'), 'tests', 'bridge_script_probe');

function run(args: string[], input = ''): string {
  if (!existsSync(probe)) throw new Error(`${probe} is missing: build the C++ side first (scripts/build)`);
  return execFileSync(probe, args, { input, encoding: 'utf8' });
}

export interface InjectedScript {
  source: string;
  topFrameOnly: boolean;
}

export const testSenderToken = '0123456789abcdef0123456789abcdef';

export function injectedScripts(windowOrigin: string): InjectedScript[] {
  return JSON.parse(run(['init', windowOrigin, testSenderToken])) as InjectedScript[];
}

/** The script with which the shell hands `valueJson` to the reply function `id`. */
export function replyScript(id: number, valueJson: string): string {
  return run(['reply', String(id)], valueJson);
}

export function failureScript(id: number, text: string): string {
  return run(['failure', String(id)], text);
}

/**
 * Runs the scripts in this document as the web view does at its creation: the top-level ones
 * and then those of every frame, in order. The shell's message channel records what is posted.
 */
export function startDocument(windowOrigin: string): string[] {
  const posted: string[] = [];
  Object.defineProperty(window, 'webkit', {
    configurable: true,
    value: { messageHandlers: { glyphlens: { postMessage: (text: string) => posted.push(text) } } },
  });
  for (const script of injectedScripts(windowOrigin)) window.eval(script.source);
  return posted;
}
