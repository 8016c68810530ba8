import { join } from 'node:path';
import { runnerImport, type Plugin } from 'vite';

export const kitStylesModule = 'virtual:kit-styles.css';

// The record the kit appends for pages that take its rules from a file and look each rule up by
// it; the page never generates a kit rule while it runs, so it has no use for the record.
const cachePathRecord = /\.data-ant-cssinjs-cache-path\{content:"[^"]*";\}/g;

/**
 * The kit's rules, generated once at build time by drawing the page's kit components outside the
 * browser, as the CSS module `virtual:kit-styles.css`; the bundler puts them into the page's one
 * style sheet. The page then generates no style while it runs: neither at start nor at the
 * first opening of the panel, whose components the kit would otherwise style only then.
 */
export function kitStyles(): Plugin {
  return {
    name: 'kit-styles',
    resolveId(id) {
      return id === kitStylesModule ? kitStylesModule : undefined;
    },
    async load(id) {
      if (id !== kitStylesModule) return undefined;
      const { module } = await runnerImport<{ kitStyleSheet: () => string }>(join(import.meta.dirname, 'interface', 'kitStyleSheet.tsx'), {
        configFile: false,
        logLevel: 'error',
        oxc: { jsx: { runtime: 'automatic' } },
      });
      return module.kitStyleSheet().replace(cachePathRecord, '');
    },
  };
}
