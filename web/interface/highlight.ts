import type { FontItem } from '../reader/records';

/** One piece of a highlighted name: its text as the name has it, and whether it is marked. */
export interface HighlightPiece {
  text: string;
  marked: boolean;
}

/** The positions of the entries whose name holds the keyword exactly, in their order; every entry's for "". */
export function shownPositions(fonts: readonly FontItem[], keyword: string): number[] {
  const shown: number[] = [];
  fonts.forEach((item, position) => {
    if (keyword === '' || item.name.includes(keyword)) shown.push(position);
  });
  return shown;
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
function markedStretches(text: readonly string[], keyword: string): Array<[number, number]> {
  const stretches: Array<[number, number]> = [];
  const word = Array.from(keyword, upperForm);
  const upper = text.map(upperForm);
  let position = 0;
  while (position + word.length <= upper.length) {
    if (word.every((character, offset) => upper[position + offset] === character)) {
      const last = stretches.at(-1);
      if (last && last[1] === position) last[1] = position + word.length;
      else stretches.push([position, position + word.length]);
      position += word.length;
    } else {
      position += 1;
    }
  }
  return stretches;
}

// Most names and keywords are ASCII, where a character is one code unit and its upper form is the
// string's own upper-casing: the search and the cutting run on the strings, in the browser's own
// code, with the same pieces as the character by character rule.
function asciiPieces(name: string, keyword: string): HighlightPiece[] {
  const upper = name.toUpperCase();
  const word = keyword.toUpperCase();
  const pieces: HighlightPiece[] = [];
  let end = 0;
  let found = upper.indexOf(word);
  while (found !== -1) {
    let to = found + word.length;
    // Touching occurrences make one marked piece.
    while (upper.startsWith(word, to)) to += word.length;
    if (found > end) pieces.push({ text: name.slice(end, found), marked: false });
    pieces.push({ text: name.slice(found, to), marked: true });
    end = to;
    found = upper.indexOf(word, to);
  }
  if (end < name.length) pieces.push({ text: name.slice(end), marked: false });
  return pieces;
}

/** The name cut into unmarked and marked pieces: every case-insensitive occurrence of the keyword, touching ones merged. */
export function highlightPieces(name: string, keyword: string): HighlightPiece[] {
  if (keyword === '') return name === '' ? [] : [{ text: name, marked: false }];
  if (asciiOnly.test(name) && asciiOnly.test(keyword)) return asciiPieces(name, keyword);
  const text = Array.from(name);
  const pieces: HighlightPiece[] = [];
  let end = 0;
  const add = (from: number, to: number, marked: boolean): void => {
    if (to > from) pieces.push({ text: text.slice(from, to).join(''), marked });
  };
  for (const [from, to] of markedStretches(text, keyword)) {
    add(end, from, false);
    add(from, to, true);
    end = to;
  }
  add(end, text.length, false);
  return pieces;
}
