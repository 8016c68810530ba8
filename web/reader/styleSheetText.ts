import type { FontItem } from './records';

// Made for the usual layout of an icon-font sheet: each rule's class up to its first colon, then
// the first `content: "\…";` after it, with the code as written. Compressed sheets (no space after
// the colon) give nothing, and a rule without its own code borrows the next rule's.
const styleSheetPattern = /\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi;

/** The icon entries of a style sheet's text, in the order of the text. */
export function parseStyleSheetText(text: string): FontItem[] {
  return Array.from(text.matchAll(styleSheetPattern), ([, name, code]) => ({
    name: name as string,
    type: 'css',
    icon: `&#${code as string};`,
  }));
}
