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

/** The name cut into unmarked and marked pieces: every case-insensitive occurrence of the keyword, touching ones merged. */
export function highlightPieces(name: string, keyword: string): HighlightPiece[] {
  const text = Array.from(name);
  if (keyword === '') return text.length === 0 ? [] : [{ text: name, marked: false }];
  const word = Array.from(keyword, upperForm);
  const upper = text.map(upperForm);
  const stretches: Array<[number, number]> = [];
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
  const pieces: HighlightPiece[] = [];
  let end = 0;
  const add = (from: number, to: number, marked: boolean): void => {
    if (to > from) pieces.push({ text: text.slice(from, to).join(''), marked });
  };
  for (const [from, to] of stretches) {
    add(end, from, false);
    add(from, to, true);
    end = to;
  }
  add(end, text.length, false);
  return pieces;
}
