// Page code imported into a benchmark as the page gets it: bundled for the browser by esbuild,
// without the name-keeping wrappers that TypeScript loaders add to every function and that would
// skew the figures. Each benchmark passes its own esbuild's `build` and what to bundle.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export async function importAsPageCode(build, what) {
  const folder = mkdtempSync(join(tmpdir(), 'glyphlens-bench-bundle-'));
  const outfile = join(folder, 'page-code.mjs');
  try {
    await build({ ...what, bundle: true, format: 'esm', platform: 'browser', target: 'es2022', outfile, logLevel: 'error' });
    return await import(pathToFileURL(outfile).href);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
