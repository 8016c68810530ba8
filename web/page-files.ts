import type { Plugin } from 'vite';

// The shell serves the page from a table compiled into the executable, keyed by these exact
// paths, and the page's own files refer to one another by them. The bundler's content hashes
// would change the names with every edit, so each output file gets its fixed name here.
export const pageFileNames: Readonly<Record<string, string>> = {
  'index.js': 'assets/index.c3d938dd.js',
  'index.css': 'assets/index.76c76df5.css',
  'LatoLatin-Regular.woff2': 'assets/LatoLatin-Regular.ddd4ef7f.woff2',
  'LatoLatin-Semibold.woff2': 'assets/LatoLatin-Semibold.267eef30.woff2',
  'logo.png': 'assets/logo.b1c6b3d1.png',
  'background-image.png': 'assets/background-image.deef39da.png',
};

export function pageFileName(sourceName: string): string {
  return pageFileNames[sourceName] ?? `assets/${sourceName}`;
}

// Fails the build when it would write any file but the page document and the fixed page files:
// a split chunk or an extra asset would be served under no path the shell knows.
export function onlyFixedPageFiles(): Plugin {
  const allowed = new Set(['index.html', ...Object.values(pageFileNames)]);
  return {
    name: 'only-fixed-page-files',
    apply: 'build',
    writeBundle(_options, bundle) {
      const unexpected = Object.keys(bundle).filter((fileName) => !allowed.has(fileName));
      if (unexpected.length > 0) {
        this.error(`page files without a fixed name: ${unexpected.join(', ')}`);
      }
    },
  };
}
