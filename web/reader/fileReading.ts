// The platform's reading of a picked file (or an in-memory blob), whole and asynchronous. A read
// that fails (the file was moved or deleted since it was picked) rejects with the platform's error.

type ReaderResult = FileReader['result'];

function readWith(start: (reader: FileReader) => void): Promise<ReaderResult> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    start(reader);
  });
}

/** The whole content as UTF-8 text; a byte-order mark picks its own encoding and is dropped. */
export async function readFileAsText(file: Blob): Promise<string> {
  const result = await readWith((reader) => reader.readAsText(file, 'utf-8'));
  return typeof result === 'string' ? result : '';
}

/** A base64 data URL of all the bytes, with the blob's media type (application/octet-stream when it has none). */
export async function readFileAsDataUrl(file: Blob): Promise<string> {
  const result = await readWith((reader) => reader.readAsDataURL(file));
  return typeof result === 'string' ? result : '';
}

// The engine's own base64 of a byte array, where it has one (not every engine does yet).
type Base64Encoding = Uint8Array & { toBase64(): string };

function encodesBase64(bytes: Uint8Array): bytes is Base64Encoding {
  return typeof (bytes as Partial<Base64Encoding>).toBase64 === 'function';
}

/**
 * The data URL that `readFileAsDataUrl` gives for a blob of these bytes without a media type. The
 * engine encodes the bytes at once where it can: a font's bytes then need no round trip through a
 * blob and the file reader, which takes several milliseconds more for a large font.
 */
export async function bytesAsDataUrl(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  if (encodesBase64(bytes)) return `data:application/octet-stream;base64,${bytes.toBase64()}`;
  return readFileAsDataUrl(new Blob([bytes]));
}

/** The whole content as bytes. */
export async function readFileAsArrayBuffer(file: Blob): Promise<ArrayBuffer> {
  const result = await readWith((reader) => reader.readAsArrayBuffer(file));
  // The buffer may come from another realm (a test document), so its tag is checked, not its class.
  if (Object.prototype.toString.call(result) !== '[object ArrayBuffer]') throw new Error('Invalid Value');
  return result as ArrayBuffer;
}
