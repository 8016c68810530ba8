// Node's side of the URL parsing benchmark: parses every {input, base} of the inputs file with
// Node's URL (ada), after warm-up rounds, and prints the median time of one pass in nanoseconds.
import { readFileSync } from "node:fs";

const [file, warmupText, roundsText] = process.argv.slice(2);
const cases = JSON.parse(readFileSync(file, "utf8"));
let accepted = 0;
const pass = () => {
  accepted = 0;
  for (const { input, base } of cases) {
    try {
      const url = base === null ? new URL(input) : new URL(input, base);
      accepted += url.href.length > 0 ? 1 : 0;
    } catch {
      // refused: counted by its absence
    }
  }
};
for (let i = 0; i < Number(warmupText); ++i) pass();
const times = [];
for (let i = 0; i < Number(roundsText); ++i) {
  const start = process.hrtime.bigint();
  pass();
  times.push(Number(process.hrtime.bigint() - start));
}
times.sort((a, b) => a - b);
console.log(JSON.stringify({ medianNs: times[Math.floor(times.length / 2)], accepted }));
