// The style text through which the page draws a font's icons: a font-face rule declaring the
// font under its family name, and the class "iconfont" drawing with that family. A family that the
// page's own texts use is declared under a name of its own instead, so that the font cannot change
// what those texts read; both rules name the same face either way.

import { resourceFaceName } from '../css/faces';

const controlCharacters = /[\u0000-\u001f\u007f]/g;

/** The family name made safe inside a double-quoted style-sheet string. */
export function escapeFamilyName(fontFamily: string | undefined): string {
  return (fontFamily ?? 'undefined')
    .replace(/\\/g, '\\\\')
    .replace(/"/g, '\\"')
    .replace(controlCharacters, '');
}

// The line of the text that names the font's data URL; the family name, on the line before it,
// holds no line break.
const sourceLine = 3;
const sourceStart = "          src: url('";
const sourceEnd = "') format('woff');";

export function createFontStyleText(fontFamily: string | undefined, dataUrl: string): string {
  // Compared as the engine will read it: without the characters that escaping leaves out.
  const family = escapeFamilyName(resourceFaceName((fontFamily ?? 'undefined').replace(controlCharacters, '')));
  return [
    '',
    '        @font-face {',
    `          font-family: "${family}";`,
    `${sourceStart}${dataUrl}${sourceEnd}`,
    '        }',
    '        .iconfont {',
    `          font-family: "${family}" !important;`,
    '          font-size: 24px;',
    '          font-style: normal;',
    '          -webkit-font-smoothing: antialiased;',
    '          -webkit-text-stroke-width: 0.2px;',
    '          -moz-osx-font-smoothing: grayscale;',
    '        }',
  ].join('\n');
}

/** The data URL that a text made by `createFontStyleText` binds; undefined for any other text. */
export function fontStyleDataUrl(styleText: string): string | undefined {
  const line = styleText.split('\n', sourceLine + 1)[sourceLine];
  if (line === undefined || !line.startsWith(sourceStart) || !line.endsWith(sourceEnd)) return undefined;
  return line.slice(sourceStart.length, line.length - sourceEnd.length);
}
