// The style text through which the page draws a font's icons: a font-face rule declaring the
// font under its family name, and the class "iconfont" drawing with that family.

/** The family name made safe inside a double-quoted style-sheet string. */
export function escapeFamilyName(fontFamily: string | undefined): string {
  return (fontFamily ?? 'undefined')
    .replace(/\\/g, '\\\\')
    .replace(/"/g, '\\"')
    .replace(/[\u0000-\u001f\u007f]/g, '');
}

// The line of the text that names the font's data URL; the family name, on the line before it,
// holds no line break.
const sourceLine = 3;
const sourceStart = "          src: url('";
const sourceEnd = "') format('woff');";

export function createFontStyleText(fontFamily: string | undefined, dataUrl: string): string {
  const family = escapeFamilyName(fontFamily);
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
