import type { FontItem } from './records';

// Icon symbol scripts write `id` as the first attribute of each symbol; a sprite that puts it
// later, or escapes its quotes inside a script string, gives no symbols.
// The search is linear in the text: an id ends at the first quote, so a failed match gives back at
// most its own run, and runs cannot overlap, since every opening holds a quote that ends the run
// before it.
const symbolPattern = /<symbol id="([^"]+)"/gi;

/** The symbols of a symbol script's text, in the order of the text: name and icon are the id. */
export function parseScriptText(text: string): FontItem[] {
  return Array.from(text.matchAll(symbolPattern), ([, id]) => ({ name: id as string, type: 'svg', icon: id as string }));
}
