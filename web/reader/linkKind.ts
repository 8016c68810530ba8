import type { LinkKind } from './records';

// Plain substrings of the link text, tried in this order: the first one found decides. The text
// is not parsed, trimmed or case-folded first, so ".woff2" counts as ".woff" and ".json" as ".js".
const linkKindMarkers: ReadonlyArray<readonly [string, LinkKind]> = [
  ['.js', 'svg'],
  ['.ttf', 'ttf'],
  ['.css', 'css'],
  ['.woff', 'woff'],
];

export function detectLinkKind(link: string): LinkKind {
  for (const [marker, kind] of linkKindMarkers) {
    if (link.includes(marker)) return kind;
  }
  return 'unknown';
}
