import { fail } from './fontReadError';

// Big-endian reads that fail, as a FontReadError, on any field that lies past the end of the
// bytes they read from (the file, or a table's bytes).

export interface Bytes {
  readonly data: Uint8Array;
  readonly view: DataView;
}

export function bytesOf(data: Uint8Array): Bytes {
  return { data, view: new DataView(data.buffer, data.byteOffset, data.byteLength) };
}

function need(bytes: Bytes, at: number, size: number): void {
  if (at < 0 || at + size > bytes.data.length) {
    fail(`a field at byte ${at} lies past the end (${bytes.data.length} bytes)`);
  }
}

export function u8(bytes: Bytes, at: number): number {
  need(bytes, at, 1);
  return bytes.data[at] as number;
}

export function i8(bytes: Bytes, at: number): number {
  need(bytes, at, 1);
  return bytes.view.getInt8(at);
}

export function u16(bytes: Bytes, at: number): number {
  need(bytes, at, 2);
  return bytes.view.getUint16(at);
}

export function u32(bytes: Bytes, at: number): number {
  need(bytes, at, 4);
  return bytes.view.getUint32(at);
}

export function i32(bytes: Bytes, at: number): number {
  need(bytes, at, 4);
  return bytes.view.getInt32(at);
}

/** `length` bytes from `at`, as their own Bytes. */
export function slice(bytes: Bytes, at: number, length: number): Bytes {
  need(bytes, at, length);
  return bytesOf(bytes.data.subarray(at, at + length));
}

/** Four bytes as a tag text ("cmap", "CFF "). */
export function tagAt(bytes: Bytes, at: number): string {
  need(bytes, at, 4);
  const d = bytes.data;
  return String.fromCharCode(d[at] as number, d[at + 1] as number, d[at + 2] as number, d[at + 3] as number);
}

/** Bytes as ISO 8859-1 text: each byte one character. */
export function latin1(bytes: Bytes, at: number, length: number): string {
  need(bytes, at, length);
  // Glyph names are short and many: a plain loop beats spreading each into fromCharCode.
  const d = bytes.data;
  let text = '';
  for (let i = at; i < at + length; i++) text += String.fromCharCode(d[i] as number);
  return text;
}

/** UTF-16BE text; a trailing odd byte is left out. */
export function utf16be(bytes: Bytes, at: number, length: number): string {
  need(bytes, at, length);
  let text = '';
  for (let i = at; i + 1 < at + length; i += 2) text += String.fromCharCode(bytes.view.getUint16(i));
  return text;
}
