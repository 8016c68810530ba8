// The font families that the page's own texts are drawn in: its own family and, for the kit's
// parts (the search box, the toasts), the kit's family list. A face that a resource brings under
// one of these names would change what the page's texts read, so it gets a name of its own.

export const pageFontFamilies: readonly string[] = [
  'v-sans',
  '-apple-system',
  'BlinkMacSystemFont',
  'Segoe UI',
  'Roboto',
  'Helvetica Neue',
  'Arial',
  'Noto Sans',
  'sans-serif',
  'Apple Color Emoji',
  'Segoe UI Emoji',
  'Segoe UI Symbol',
  'Noto Color Emoji',
];

/** A family name without the quotes around it and the white space at its ends. */
function unquoted(family: string): string {
  return family.trim().replace(/^(["'])(.*)\1$/s, '$2').trim();
}

/** A family name as compared here: without quotes, case or runs of white space. */
function comparable(family: string): string {
  return unquoted(family).replace(/\s+/g, ' ').toLowerCase();
}

const reserved = new Set(pageFontFamilies.map(comparable));

export function isPageFontFamily(family: string): boolean {
  return reserved.has(comparable(family));
}

/** The name a resource's face is declared under: its own, unless the page's texts use that one. */
export function resourceFaceName(family: string): string {
  return isPageFontFamily(family) ? `${unquoted(family)} (icon font)` : family;
}
