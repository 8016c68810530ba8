export { createFontStyleText, fontStyleDataUrl } from './fontStyleText';
export { FontReadError } from './fontReadError';
export { parseFontFile, type ParsedFont } from './parseFontFile';
