import { describe, expect, it } from 'vitest';
import { createFontStyleText, escapeFamilyName, fontStyleDataUrl } from './fontStyleText';

describe('createFontStyleText', () => {
  it('writes the thirteen lines that bind the font to the icon class', () => {
    expect(createFontStyleText('Fixture Icons', 'data:font/ttf;base64,AAEAAA==')).toBe(
      [
        '',
        '        @font-face {',
        '          font-family: "Fixture Icons";',
        "          src: url('data:font/ttf;base64,AAEAAA==') format('woff');",
        '        }',
        '        .iconfont {',
        '          font-family: "Fixture Icons" !important;',
        '          font-size: 24px;',
        '          font-style: normal;',
        '          -webkit-font-smoothing: antialiased;',
        '          -webkit-text-stroke-width: 0.2px;',
        '          -moz-osx-font-smoothing: grayscale;',
        '        }',
      ].join('\n'),
    );
  });

  it('names the same face in both rules, "undefined" when the font has no English name', () => {
    const text = createFontStyleText(undefined, 'data:application/octet-stream;base64,');
    expect(text.match(/font-family: "undefined"/g)).toHaveLength(2);
    expect(text.endsWith('        }')).toBe(true);
  });
});

describe('a family that the page\'s texts use', () => {
  it.each([
    ['v-sans', 'v-sans (icon font)'],
    ['V-SANS', 'V-SANS (icon font)'],
    ['  Segoe   UI ', 'Segoe   UI (icon font)'],
    ['"Arial"', 'Arial (icon font)'],
    // The generic families and the engine's own names for them, which every page text falls back to.
    ['sans-serif', 'sans-serif (icon font)'],
    ['-WebKit-Sans-Serif', '-WebKit-Sans-Serif (icon font)'],
    ['-webkit-body', '-webkit-body (icon font)'],
    ['BlinkMacSystemFont', 'BlinkMacSystemFont (icon font)'],
    ['-apple-system-body', '-apple-system-body (icon font)'],
    ['ui-monospace', 'ui-monospace (icon font)'],
    ['System-UI', 'System-UI (icon font)'],
    ['Emoji', 'Emoji (icon font)'],
    ['fangsong', 'fangsong (icon font)'],
    // Left out of the string, a control character would otherwise hide the name from the check.
    ['v-sa\u0001ns', 'v-sans (icon font)'],
    ['v-sans-icons', 'v-sans-icons'],
    ['Material Design Icons', 'Material Design Icons'],
  ])('makes the face of %j the face %j in both rules', (family, face) => {
    const lines = createFontStyleText(family, 'data:,').split('\n');
    expect([lines[2], lines[6]]).toEqual([`          font-family: "${face}";`, `          font-family: "${face}" !important;`]);
  });
});

describe('escapeFamilyName', () => {
  it.each([
    ['Icons', 'Icons'],
    ['Quote"Back\\Slash\nLine', 'Quote\\"Back\\\\Slash\nLine'.replace('\n', '')],
    ['tab\there\u0000\u001f\u007fend', 'tabhereend'],
    ['\\"', '\\\\\\"'],
    ['中文图标', '中文图标'],
    [undefined, 'undefined'],
  ])('makes %j safe as %j', (family, escaped) => {
    expect(escapeFamilyName(family)).toBe(escaped);
  });

  it('keeps the style text at two rules whatever the name holds', () => {
    const text = createFontStyleText('a"; } .x { color: red; } .y { b\\', 'data:,');
    const lines = text.split('\n');
    expect(lines).toHaveLength(13);
    expect(lines[2]).toBe('          font-family: "a\\"; } .x { color: red; } .y { b\\\\";');
  });
});

describe('fontStyleDataUrl', () => {
  it.each([
    ['Icons', 'data:application/octet-stream;base64,d09GRg=='],
    // A family that reads like the source line stands on the line before it and is not taken for it.
    ["x'); src: url('data:,evil') format('woff');", 'data:font/ttf;base64,AAEAAA=='],
    [undefined, 'data:application/octet-stream;base64,'],
  ])('finds the data URL that the text for %j binds', (family, dataUrl) => {
    expect(fontStyleDataUrl(createFontStyleText(family, dataUrl))).toBe(dataUrl);
  });

  it.each(['', '.iconfont{font-family:"x" !important}', '\n        @font-face {\n          font-family: "x";\n          src: url(data:,x);'])(
    'finds none in a text of another form: %j',
    (text) => {
      expect(fontStyleDataUrl(text)).toBeUndefined();
    },
  );
});
