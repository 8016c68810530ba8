import type { FontItem } from './records';

// Made for the usual layout of an icon-font sheet: each rule's class up to its first colon, then
// the first `content: "\…";` after it, with the code as written. Compressed sheets (no space after
// the colon) give nothing, and a rule without its own code borrows the next rule's.
const styleSheetPattern = /\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi;

// The end of every match is the end of a closed `content` value like this one.
const closedContentValue = /content: "\\[^"]+";/gi;

/**
 * The part of the text in which the pattern can match. Its lazy middle runs on to the end of the
 * text from every class that no entry follows, so a long sheet without entries (a compressed
 * sheet) would take time growing with the square of its length; past the last closed `content`
 * value no match can end, so the search stops there and finds the same entries.
 */
function searchedPart(text: string): string {
  let end = 0;
  for (const value of text.matchAll(closedContentValue)) end = value.index + value[0].length;
  return text.slice(0, end);
}

/** The icon entries of a style sheet's text, in the order of the text. */
export function parseStyleSheetText(text: string): FontItem[] {
  return Array.from(searchedPart(text).matchAll(styleSheetPattern), ([, name, code]) => ({
    name: name as string,
    type: 'css',
    icon: `&#${code as string};`,
  }));
}
