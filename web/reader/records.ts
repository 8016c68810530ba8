// The records that the reader and the interface hand to each other: plain values, made fresh
// by every read and never changed after they are handed on.

/** The kind of a read's result: a font (TrueType or WOFF), a style sheet, a symbol script, or nothing. */
export type ResourceMode = 'ttf' | 'css' | 'svg' | 'unknown';

/** How an icon is drawn: through an icon font ("css") or from an SVG symbol ("svg"). */
export type IconType = 'css' | 'svg';

/** The kind of resource an online link names, as detectLinkKind decides it. */
export type LinkKind = 'svg' | 'ttf' | 'css' | 'woff' | 'unknown';

/** One icon. */
export interface FontItem {
  /** The glyph name, style class name or symbol id; never empty. */
  name: string;
  type: IconType;
  /** A font glyph's character reference ("&#58880;"), a style-sheet entry's "&#" + code + ";", or the symbol id. */
  icon: string;
}

/** The result of reading one icon resource. */
export interface FontConfig {
  mode: ResourceMode;
  /** The icons in the order the read found them; never sorted or de-duplicated. */
  fonts: FontItem[];
  /** The text behind the icons: the font style text, the style sheet, or the symbol script. */
  result: string;
}

/** A local file the user picked. */
export interface LocalFile {
  /** The file's name without its folder. */
  name: string;
  /** Its length in bytes; carried along, read by nothing. */
  size: number;
  /** The name's extension (see localFileMime); not a media type. */
  mime: string;
  /** The picked file, whose bytes are read whole. */
  file: Blob;
}
