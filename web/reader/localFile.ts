/** The text after the last "." of a file name; the whole name without a dot; "" after a final dot. */
export function localFileMime(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot === -1 ? name : name.slice(dot + 1);
}

