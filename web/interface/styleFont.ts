import { fontStyleDataUrl } from '../reader/font';

/** How long a panel waits for the engine to load its font before it opens with the font still loading. */
export const styleFontWait = 1000;

// What a data URL that the reader made can hold: a media type and its parameters, then base64.
// Anything else is not handed to the engine's font-face parser.
const plainDataUrl = /^data:[\w.+\-/;=]*,[\w+/=]*$/;

// The face of the last font loaded: while it lives, the engine keeps its load of the data URL for
// the style text's font-face rule to find, rather than decoding the same font a second time.
const held: { face?: FontFace } = {};

/**
 * Has the engine load the font that a font style text binds before the text enters the page. A
 * grid drawn before its font has loaded is laid out once more, every cell of it, when the font
 * arrives; for a font of thousands of icons that second layout took as long as the first drawing.
 * The face shares the engine's load of the same data URL with the text's font-face rule and is not
 * added to the document. Settles when the font has loaded or failed to load, or after
 * `styleFontWait`; a text that binds no data URL settles at once.
 */
export async function loadStyleFont(styleText: string): Promise<void> {
  const dataUrl = fontStyleDataUrl(styleText);
  if (dataUrl === undefined || !plainDataUrl.test(dataUrl) || typeof FontFace !== 'function') return;
  const face = new FontFace('glyphlens-style-font', `url("${dataUrl}")`);
  held.face = face;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const waited = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, styleFontWait);
  });
  // A font the engine refuses draws no icons either way; the panel opens as it would have.
  const loaded = face.load().then(
    () => undefined,
    () => undefined,
  );
  await Promise.race([loaded, waited]);
  clearTimeout(timer);
}

