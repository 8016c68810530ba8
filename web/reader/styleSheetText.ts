import type { FontItem } from './records';

// Made for the usual layout of an icon-font sheet: each rule's class up to its first colon, then
// the first `content: "\…";` after it, with the code as written. Compressed sheets (no space after
// the colon) give nothing, and a rule without its own code borrows the next rule's. In the usual
// notation, global and case-insensitive: /\.([^:^ ]+):[\s\S]+?content: "\\([^"]+)";/gi
//
// A backtracking engine running that pattern takes time growing with the square of the text on
// some sheets (a long run of dots retries the class run from every dot; a class that no entry
// follows runs its lazy middle to the end of the text), so the search is written out instead.
// What makes it linear: the class run ends at the first colon, caret or space, and the code at the
// first quote, so neither ever needs a second try; and the places the scan asks about (the end of
// a class run, the next `content: "\` value, the next quote) only ever move forward, so each is
// found by a cursor that passes over every character at most once.

const colon = 0x3a;
const caret = 0x5e;
const space = 0x20;
const semicolon = 0x3b;
const valueWord = 'content';
const valueOpening = `${valueWord}: "\\`;

/** Whether `content: "\` stands at `at`, its letters in either case. */
function valueOpensAt(text: string, at: number): boolean {
  if (at + valueOpening.length > text.length) return false;
  for (let k = 0; k < valueWord.length; k++) {
    // ASCII letters only: the pattern's case folding maps no other character onto them.
    if ((text.charCodeAt(at + k) | 0x20) !== valueOpening.charCodeAt(k)) return false;
  }
  return text.startsWith(': "\\', at + valueWord.length);
}

/** The icon entries of a style sheet's text, in the order of the text. */
export function parseStyleSheetText(text: string): FontItem[] {
  const entries: FontItem[] = [];
  const length = text.length;
  // Cursors, each the answer for the latest place asked about; places asked about never go back.
  let runEnd = -1; // the first colon, caret or space at or after the latest class start
  let value = -1; // the first closed `content: "\…";` at or after the latest place, or length
  let valueCode = 0; // where that value's code ends (at its quote)
  let nextQuote = -1; // the first quote at or after the latest place, or length

  const quoteFrom = (from: number): number => {
    if (nextQuote < from) {
      const found = text.indexOf('"', from);
      nextQuote = found < 0 ? length : found;
    }
    return nextQuote;
  };

  const closedValueFrom = (from: number): number => {
    if (value >= from) return value;
    for (let at = from; at < length; at++) {
      if (!valueOpensAt(text, at)) continue;
      const codeStart = at + valueOpening.length;
      const end = quoteFrom(codeStart);
      if (end > codeStart && end < length && text.charCodeAt(end + 1) === semicolon) {
        valueCode = end;
        return (value = at);
      }
    }
    return (value = length);
  };

  let from = 0;
  while (from < length) {
    const start = text.indexOf('.', from);
    if (start < 0) break;
    if (runEnd <= start) {
      runEnd = start + 1;
      for (; runEnd < length; runEnd++) {
        const code = text.charCodeAt(runEnd);
        if (code === colon || code === caret || code === space) break;
      }
    }
    // No class from here on reaches a colon.
    if (runEnd >= length) break;
    // Where no match begins, the search moves on by one character.
    from = start + 1;
    if (runEnd === start + 1 || text.charCodeAt(runEnd) !== colon) continue;
    // At least one character of any kind stands between the colon and the value.
    const found = closedValueFrom(runEnd + 2);
    // Every later class ends at or after this one, so no later match can find a value either.
    if (found >= length) break;
    entries.push({
      name: text.slice(start + 1, runEnd),
      type: 'css',
      icon: `&#${text.slice(found + valueOpening.length, valueCode)};`,
    });
    from = valueCode + 2;
  }
  return entries;
}

