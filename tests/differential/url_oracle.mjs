// The second oracle for the URL parser: reads one JSON string a line on standard input and
// writes, a line each, {"href": ...} as Node's URL parses it, or {"href": null} when it refuses.
import { createInterface } from "node:readline";

const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
for await (const line of lines) {
  if (!line) continue;
  let href = null;
  try {
    href = new URL(JSON.parse(line)).href;
  } catch {
    href = null;
  }
  process.stdout.write(JSON.stringify({ href }) + "\n");
}
