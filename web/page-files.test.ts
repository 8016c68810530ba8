import { describe, expect, it } from 'vitest';
import { onlyFixedPageFiles, pageFileName } from './page-files.ts';

type BundleCheck = (this: { error(message: string): never }, options: object, bundle: object) => void;

function checkBundle(fileNames: string[]): void {
  const hook = onlyFixedPageFiles().writeBundle as BundleCheck;
  const context = {
    error(message: string): never {
      throw new Error(message);
    },
  };
  hook.call(context, {}, Object.fromEntries(fileNames.map((name) => [name, {}])));
}

const pageFiles = [
  'index.html',
  'assets/index.c3d938dd.js',
  'assets/index.76c76df5.css',
  'assets/LatoLatin-Regular.ddd4ef7f.woff2',
  'assets/LatoLatin-Semibold.267eef30.woff2',
  'assets/logo.b1c6b3d1.png',
  'assets/background-image.deef39da.png',
];

describe('page file names', () => {
  it.each([
    ['index.js', 'assets/index.c3d938dd.js'],
    ['index.css', 'assets/index.76c76df5.css'],
    ['logo.png', 'assets/logo.b1c6b3d1.png'],
    ['background-image.png', 'assets/background-image.deef39da.png'],
    ['LatoLatin-Regular.woff2', 'assets/LatoLatin-Regular.ddd4ef7f.woff2'],
    ['LatoLatin-Semibold.woff2', 'assets/LatoLatin-Semibold.267eef30.woff2'],
  ])('gives %s its fixed name', (source, output) => {
    expect(pageFileName(source)).toBe(output);
  });

  it('lets the seven page files through', () => {
    expect(() => checkBundle(pageFiles)).not.toThrow();
  });

  it.each([['assets/style.css'], ['assets/chunk.js'], ['assets/extra.png']])(
    'fails the build when it would also write %s',
    (extra) => {
      expect(() => checkBundle([...pageFiles, extra])).toThrow(extra);
    },
  );
});
