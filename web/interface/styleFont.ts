import { familyKey } from '../reader/css/faces';
import { fontStyleDataUrl } from '../reader/font';

/** How many faces a sheet's grid waits for; the engine loads any others as the cells ask for them. */
export const facesLoadedFirst = 16;

/**
 * How long a sheet's grid waits for its faces. The engine reports a face whose every link failed
 * as loading until its block period of 3 s has passed, so the wait is short: a face that takes
 * longer only costs the grid a second layout when it arrives.
 */
export const sheetFacesWait = 300;

/** How long a panel waits for the engine to load its font before it opens with the font still loading. */
export const styleFontWait = 1000;

// What a data URL that the reader made can hold: a media type and its parameters, then base64.
// Anything else is not handed to the engine's font-face parser.
const plainDataUrl = /^data:[\w.+\-/;=]*,[\w+/=]*$/;

/** The engine's load of a style text's font: its face, when it has one to load, and when it has settled. */
export interface StyleFontLoad {
  face: FontFace | undefined;
  settled: Promise<void>;
}

/**
 * Has the engine load the font that a font style text binds before the text enters the page. A
 * grid drawn before its font has loaded is laid out once more, every cell of it, when the font
 * arrives; for a font of thousands of icons that second layout took as long as the first drawing.
 * The face shares the engine's load of the same data URL with the text's font-face rule, for as
 * long as the caller holds it, and is not added to the document. Settles when the font has loaded
 * or failed to load, or after `styleFontWait`; a text that binds no data URL has no face and
 * settles at once.
 */
export function loadStyleFont(styleText: string): StyleFontLoad {
  const dataUrl = fontStyleDataUrl(styleText);
  if (dataUrl === undefined || !plainDataUrl.test(dataUrl) || typeof FontFace !== 'function') {
    return { face: undefined, settled: Promise.resolve() };
  }
  const face = new FontFace('glyphlens-style-font', `url("${dataUrl}")`);
  return { face, settled: settledWithin([face]) };
}

async function settledWithin(faces: readonly FontFace[], wait = styleFontWait): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const waited = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, wait);
  });
  // A font the engine refuses draws no icons either way; the panel opens as it would have.
  const loaded = Promise.all(
    faces.map((face) =>
      face.load().then(
        () => undefined,
        () => undefined,
      ),
    ),
  );
  await Promise.race([loaded, waited]);
  clearTimeout(timer);
}

/** Whether a grid waits for the faces of `families`: not where none is given or the engine loads no fonts. */
export const waitsForFaces = (families: readonly string[]): boolean => families.length > 0 && typeof document.fonts?.forEach === 'function';

/**
 * Has the engine load the faces of `families` that the page's style text declares (the first
 * `facesLoadedFirst` of them) and settles once they have loaded, failed to load or been waited for
 * `sheetFacesWait`. A sheet's faces load from their links only when a cell first asks for them,
 * and every cell of a grid drawn before they arrive is styled and laid out once more when they do:
 * for a sheet of thousands of icons that took half as long as drawing the grid.
 */
export function loadDeclaredFaces(families: readonly string[]): Promise<void> {
  const keys = new Set(families.map(familyKey));
  const faces: FontFace[] = [];
  document.fonts.forEach((face) => {
    if (faces.length < facesLoadedFirst && keys.has(familyKey(face.family))) faces.push(face);
  });
  return settledWithin(faces, sheetFacesWait);
}
