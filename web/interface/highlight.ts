import type { FontItem } from '../reader/records';

/** One piece of a highlighted name: its text as the name has it, and whether it is marked. */
export interface HighlightPiece {
  text: string;
  marked: boolean;
}

/** The entries whose name holds the keyword exactly, in their order; every entry for "". */
export function filterFonts(fonts: readonly FontItem[], keyword: string): FontItem[] {
  return keyword === '' ? [...fonts] : fonts.filter((item) => item.name.includes(keyword));
}

const ascii = /^[\0-\x7f]$/;

// Upper-casing that never changes a character's length or turns a non-ASCII letter into an ASCII
// one (ß stays ß, the dotless ı stays ı), so a match always covers as many characters as the keyword.
function upperForm(character: string): string {
  const upper = character.toUpperCase();
  if (Array.from(upper).length !== 1) return character;
  if (!ascii.test(character) && ascii.test(upper)) return character;
  return upper;
}

const asciiOnly = /^[\0-\x7f]*$/;

// The stretches [from, to) of the name's characters that the keyword marks, touching ones merged.
function markedStretches(name: string, text: readonly string[], keyword: string): Array<[number, number]> {
  const stretches: Array<[number, number]> = [];
  const mark = (position: number, length: number): void => {
    const last = stretches.at(-1);
    if (last && last[1] === position) last[1] = position + length;
    else stretches.push([position, position + length]);
  };
  // Most names and keywords are ASCII, where a character is one code unit and the upper form is
  // the string's own upper-casing: the search runs on the strings, in the browser's own code.
  if (asciiOnly.test(name) && asciiOnly.test(keyword)) {
    const upper = name.toUpperCase();
    const word = keyword.toUpperCase();
    for (let found = upper.indexOf(word); found !== -1; found = upper.indexOf(word, found + word.length)) mark(found, word.length);
    return stretches;
  }
  const word = Array.from(keyword, upperForm);
  const upper = text.map(upperForm);
  let position = 0;
  while (position + word.length <= upper.length) {
    if (word.every((character, offset) => upper[position + offset] === character)) {
      mark(position, word.length);
      position += word.length;
    } else {
      position += 1;
    }
  }
  return stretches;
}

/** The name cut into unmarked and marked pieces: every case-insensitive occurrence of the keyword, touching ones merged. */
export function highlightPieces(name: string, keyword: string): HighlightPiece[] {
  if (keyword === '') return name === '' ? [] : [{ text: name, marked: false }];
  const text = Array.from(name);
  const pieces: HighlightPiece[] = [];
  let end = 0;
  const add = (from: number, to: number, marked: boolean): void => {
    if (to > from) pieces.push({ text: text.slice(from, to).join(''), marked });
  };
  for (const [from, to] of markedStretches(name, text, keyword)) {
    add(end, from, false);
    add(from, to, true);
    end = to;
  }
  add(end, text.length, false);
  return pieces;
}
