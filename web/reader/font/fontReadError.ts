/** Why a font cannot be listed. Every failure of the font reader is one of these. */
export class FontReadError extends Error {
  override readonly name = 'FontReadError';
}

export function fail(reason: string): never {
  throw new FontReadError(reason);
}
