import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

// The page's folders depend in one direction: shell ← reader ← interface. The reader holds
// no React, so that its rules stay plain functions testable without a DOM.
const root = import.meta.dirname;
const forbidden: Record<string, RegExp> = {
  shell: /from '(react|react-dom|antd)[^']*'|from '\.\.\/(reader|interface)\//,
  reader: /from '(react|react-dom|antd)[^']*'|from '(\.\.\/)+interface\//,
};

function sources(folder: string): string[] {
  let entries: string[];
  try {
    entries = readdirSync(folder, { recursive: true, encoding: 'utf8' });
  } catch {
    return [];
  }
  return entries.filter((path) => /\.tsx?$/.test(path)).map((path) => join(folder, path));
}

describe('page layers', () => {
  it.each(Object.entries(forbidden))('%s imports nothing from the layers above it', (layer, pattern) => {
    const offending = sources(join(root, layer)).filter((file) => pattern.test(readFileSync(file, 'utf8')));
    expect(offending.map((file) => relative(root, file))).toEqual([]);
  });
});
