import { defineConfig } from 'vite';
import { kitStyles } from './kit-styles.ts';
import { onlyFixedPageFiles, pageFileName } from './page-files.ts';

export default defineConfig({
  base: '/',
  oxc: { jsx: { runtime: 'automatic' } },
  plugins: [kitStyles(), onlyFixedPageFiles()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Every file must be a page file of its own: nothing inlined, no preload helper, no source map.
    assetsInlineLimit: 0,
    modulePreload: false,
    sourcemap: false,
    // The page is one script by design: the shell serves a fixed set of files.
    chunkSizeWarningLimit: 1024,
    rolldownOptions: {
      // antd marks its modules "use client" for React server components, which a page bundle
      // has no use for; the warning for each of them would bury every other message.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
      output: {
        entryFileNames: () => pageFileName('index.js'),
        chunkFileNames: (chunk) => pageFileName(`${chunk.name}.js`),
        assetFileNames: (asset) => pageFileName(asset.names[0] ?? 'unnamed'),
      },
    },
  },
});
