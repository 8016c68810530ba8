// A resource's style text goes through the engine's own CSS parser before anything else can judge
// it, and that parser takes time growing with the square of a compound selector's length: one
// selector of 240 KB holds the page for more than 30 s. So, on our own tokens and in one pass, each
// rule whose selector is beyond any real sheet is taken out of the text first.
//
// The bounds: a selector (one piece between the top-level commas of a rule's prelude) of at most
// 64 simple selectors and at most 4,096 characters. Icon sheets stay far below them: the longest
// selectors of Font Awesome, Material Design Icons, Tabler, Line Awesome, Boxicons, Weather Icons,
// Remix Icon and Bootstrap Icons hold 4 simple selectors, and their longest prelude, a whole list
// of selectors, 137 characters. What counts as one simple selector: a name (an element, class or
// pseudo-class name), an id, an attribute test, a function such as `:not(`, `*` and `&`.
//
// The engine reads a rule's prelude up to the block that opens at its own bracket level; in a list
// of rules a `;` does not end it, and in a block a nested rule may stand where a declaration would.
// So every statement is held to the bound on simple selectors, whatever ends it (a declaration's
// value names few such tokens; a font's base64 data names none), and each prelude that opens a
// block, or is still open at the end of the text, to the bound on characters as well.

import { type CssToken, type CssTokenKind, visitCssTokens } from './cssTokens';

export const selectorBounds = {
  /** Simple selectors in one selector of a prelude. */
  simpleSelectors: 64,
  /** Characters of one selector of a prelude. */
  selectorCharacters: 4096,
} as const;

const closers: Partial<Record<CssTokenKind, CssTokenKind>> = { '(': ')', function: ')', '[': ']', '{': '}' };

function countsAsSimpleSelector(token: CssToken): boolean {
  switch (token.kind) {
    case 'ident':
    case 'hash':
    case 'function':
    case '[':
      return true;
    case 'delim':
      return token.value === '*' || token.value === '&';
    default:
      return false;
  }
}

/** One statement being read: a prelude, a declaration or an at-rule, from its first token on. */
interface Statement {
  readonly start: number;
  /** Brackets opened inside it and not yet closed, as the tokens that close them. */
  readonly open: CssTokenKind[];
  /** Where its piece since the last top-level comma starts, and its simple selectors. */
  pieceStart: number;
  piece: number;
  /** The most simple selectors and characters of any piece before it. */
  most: number;
  longest: number;
}

/**
 * The text with each rule whose prelude is beyond `selectorBounds` taken out, block and all,
 * and each such stretch that never opens a block taken out up to its end. The rest stands as
 * written. Linear in the text.
 */
export function withinSelectorBounds(text: string): string {
  // The removed stretches, as [start, end); a block's inner ones come before the block's own.
  const removed: Array<[number, number]> = [];
  // For each block open at the statement level: where its removal starts, or null to keep it.
  const blocks: Array<number | null> = [];
  let statement: Statement | null = null;

  const beyond = (current: Statement, end: number, isPrelude: boolean): boolean =>
    Math.max(current.most, current.piece) > selectorBounds.simpleSelectors ||
    (isPrelude && Math.max(current.longest, end - current.pieceStart) > selectorBounds.selectorCharacters);

  visitCssTokens(text, (token) => {
    if (statement !== null && statement.open.length > 0) {
      const closer = closers[token.kind];
      if (closer !== undefined) statement.open.push(closer);
      else if (token.kind === statement.open[statement.open.length - 1]) statement.open.pop();
      if (countsAsSimpleSelector(token)) statement.piece += 1;
      return;
    }
    switch (token.kind) {
      case 'whitespace':
        return;
      case '{': {
        const prelude = statement;
        statement = null;
        blocks.push(prelude !== null && beyond(prelude, token.start, true) ? prelude.start : null);
        return;
      }
      case '}': {
        if (blocks.length === 0) break;
        const ending = statement;
        statement = null;
        if (ending !== null && beyond(ending, token.start, false)) removed.push([ending.start, token.start]);
        const removedFrom = blocks.pop();
        if (removedFrom !== null && removedFrom !== undefined) removed.push([removedFrom, token.end]);
        return;
      }
      case ';': {
        const ending = statement;
        statement = null;
        if (ending !== null && beyond(ending, token.start, false)) removed.push([ending.start, token.end]);
        return;
      }
      default:
        break;
    }
    statement ??= { start: token.start, open: [], pieceStart: token.start, piece: 0, most: 0, longest: 0 };
    if (token.kind === ',') {
      statement.most = Math.max(statement.most, statement.piece);
      statement.longest = Math.max(statement.longest, token.start - statement.pieceStart);
      statement.piece = 0;
      statement.pieceStart = token.end;
    }
    const closer = closers[token.kind];
    if (closer !== undefined) statement.open.push(closer);
    if (countsAsSimpleSelector(token)) statement.piece += 1;
  });
  // What is still open at the end: the engine closes it there.
  if (statement !== null && beyond(statement, text.length, true)) removed.push([(statement as Statement).start, text.length]);
  for (const removedFrom of blocks) if (removedFrom !== null) removed.push([removedFrom, text.length]);
  if (removed.length === 0) return text;

  removed.sort((a, b) => a[0] - b[0]);
  const pieces: string[] = [];
  let copiedUntil = 0;
  for (const [start, end] of removed) {
    // A stretch inside one already taken out is gone with it.
    if (end <= copiedUntil) continue;
    pieces.push(text.slice(copiedUntil, Math.max(start, copiedUntil)));
    copiedUntil = end;
  }
  pieces.push(text.slice(copiedUntil));
  return pieces.join('');
}
