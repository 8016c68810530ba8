// The brackets open in one prelude or value, read token by token: whether a token stands inside
// one, and whether every closer closed what it should. The stack is bounded, so a text of any
// nesting costs its length.

import { TokenType } from './tokens';

// A value whose brackets stand deeper than this is left out; a real one holds a few.
const deepestBrackets = 32;

function closerOf(kind: TokenType): TokenType | undefined {
  switch (kind) {
    case TokenType.OpenParen:
    case TokenType.Function:
      return TokenType.CloseParen;
    case TokenType.OpenSquare:
      return TokenType.CloseSquare;
    case TokenType.OpenCurly:
      return TokenType.CloseCurly;
    default:
      return undefined;
  }
}

/** The brackets open in one prelude or declaration: whether its tokens stand inside one, and whether they match. */
export class Brackets {
  private readonly open: TokenType[] = [];
  private beyond = 0;
  /** Whether a closer stood where it closed nothing, or the brackets went too deep. */
  broken = false;

  get inside(): boolean {
    return this.open.length > 0 || this.beyond > 0;
  }

  /** Takes a token: a bracket opens or closes, anything else stands inside the brackets open. */
  take(kind: TokenType): void {
    const closer = closerOf(kind);
    if (closer !== undefined) {
      if (this.open.length < deepestBrackets) this.open.push(closer);
      else {
        this.beyond++;
        this.broken = true;
      }
      return;
    }
    if (kind !== TokenType.CloseParen && kind !== TokenType.CloseSquare && kind !== TokenType.CloseCurly) return;
    if (this.beyond > 0) this.beyond--;
    else if (this.open[this.open.length - 1] === kind) this.open.pop();
    else this.broken = true;
  }

  reset(): void {
    this.open.length = 0;
    this.beyond = 0;
    this.broken = false;
  }
}
