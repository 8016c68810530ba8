import type { ReactElement } from 'react';
import { highlightPieces } from './highlight';

/**
 * The name with every occurrence of the keyword marked: plain spans and marks, no classes. A plain
 * function, so that the grid draws each of its thousands of names without a component of its own.
 */
export function highlighted(keyword: string, text: string): ReactElement {
  return (
    <span>
      {highlightPieces(text, keyword).map((piece, index) =>
        piece.marked ? <mark key={index}>{piece.text}</mark> : <span key={index}>{piece.text}</span>,
      )}
    </span>
  );
}
