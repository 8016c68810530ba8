// The style text through which the page draws a font's icons: a font-face rule declaring the
// font under its family name, and the class "iconfont" drawing with that family.

/** The family name made safe inside a double-quoted style-sheet string. */
export function escapeFamilyName(fontFamily: string | undefined): string {
  return (fontFamily ?? 'undefined')
    .replace(/\\/g, '\\\\')
    .replace(/"/g, '\\"')
    .replace(/[\u0000-\u001f\u007f]/g, '');
}

export function createFontStyleText(fontFamily: string | undefined, dataUrl: string): string {
  const family = escapeFamilyName(fontFamily);
  return [
    '',
    '        @font-face {',
    `          font-family: "${family}";`,
    `          src: url('${dataUrl}') format('woff');`,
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
