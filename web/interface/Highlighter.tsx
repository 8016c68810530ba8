import { highlightPieces } from './highlight';

/** The name with every occurrence of the keyword marked: plain spans and marks, no classes. */
export function Highlighter({ keyword, text }: { keyword: string; text: string }) {
  return (
    <span>
      {highlightPieces(text, keyword).map((piece, index) =>
        piece.marked ? <mark key={index}>{piece.text}</mark> : <span key={index}>{piece.text}</span>,
      )}
    </span>
  );
}
