import { defineConfig } from 'vite';
import { onlyFixedPageFiles, pageFileName } from './page-files.ts';

export default defineConfig({
  base: '/',
  oxc: { jsx: { runtime: 'automatic' } },
  plugins: [onlyFixedPageFiles()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Every file must be a page file of its own: nothing inlined, no preload helper, no source map.
    assetsInlineLimit: 0,
    modulePreload: false,
    sourcemap: false,
    rolldownOptions: {
      output: {
        entryFileNames: () => pageFileName('index.js'),
        chunkFileNames: (chunk) => pageFileName(`${chunk.name}.js`),
        assetFileNames: (asset) => pageFileName(asset.names[0] ?? 'unnamed'),
      },
    },
  },
});
