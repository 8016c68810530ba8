// A 600 KB font fetched as bytes through the shell (the page's fetch path) against the page's
// own fetch() of the same file from the same loopback server, side by side in the real program.
// Prints medians, the ratio and the time of each stage; asserts nothing.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { pageStands, startDrivenProgram, startXvfb, stopAll, temporaryFolder } from '../../tests/e2e/harness.mjs';

const root = join(import.meta.dirname, '..', '..');
const runs = Number(process.argv[2] ?? 20);
const font = readFileSync(join(root, 'web/node_modules/@mdi/font/fonts/materialdesignicons-webfont.woff'));

// The CORS header is there for the page's own fetch() alone; the shell needs none.
const server = createServer((_, response) => {
  response.writeHead(200, { 'content-type': 'font/woff', 'access-control-allow-origin': '*' }).end(font);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/materialdesignicons-webfont.woff`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
let driver;
try {
  // Asynchronously: the server answering it runs in this process.
  const { stdout } = await promisify(execFile)(join(process.env.GLYPHLENS_BUILD, 'bench', 'http_stages'), [url, String(runs)]);
  const stages = JSON.parse(stdout);
  driver = await startDrivenProgram(await startXvfb(), temporaryFolder('bench'));
  await pageStands(driver);
  const times = await driver.executeAsyncScript(
    `
    const [url, runs, done] = arguments;
    const http = (message) => window.__glyphlens.invoke('moduleCall', { moduleName: 'Http', message });
    (async () => {
      const client = await http({ cmd: 'createClient' });
      // What the reader does with a font: the reply's byte values into bytes.
      const throughShell = async () => Uint8Array.from((await http({ cmd: 'httpRequest', client,
        options: { url, method: 'GET', responseType: 3 } })).data);
      const ownFetch = async () => new Uint8Array(await (await fetch(url)).arrayBuffer());
      const shell = [], own = [], parse = [];
      let replyText = '';
      for (let run = -3; run < runs; run++) {
        // Alternate which goes first, so that neither always finds the other's garbage.
        for (const [measure, into] of run % 2 === 0 ? [[throughShell, shell], [ownFetch, own]] : [[ownFetch, own], [throughShell, shell]]) {
          const start = performance.now();
          const bytes = await measure();
          if (run >= 0) into.push(performance.now() - start);
          if (bytes.length === 0) throw new Error('no bytes');
        }
        if (replyText === '') {
          const reply = await http({ cmd: 'httpRequest', client, options: { url, method: 'GET', responseType: 3 } });
          replyText = JSON.stringify(reply);
        }
        // The page's part of the delivery: parsing the reply's long form.
        const start = performance.now();
        JSON.parse(replyText);
        if (run >= 0) parse.push(performance.now() - start);
      }
      return { shell, own, parse };
    })().then(done, (failure) => done({ failure: String(failure) }));`,
    url,
    runs,
  );
  if (times.failure) throw new Error(times.failure);
  const shell = median(times.shell);
  const own = median(times.own);
  const parse = median(times.parse);
  const delivery = shell - stages.exchangeMs - stages.replyJsonMs - parse;
  console.log(`font: ${font.length} bytes, reply text ${stages.replyTextBytes} bytes, ${runs} runs each (medians)`);
  console.log(`  page fetch():        ${own.toFixed(1)} ms`);
  console.log(`  through the shell:   ${shell.toFixed(1)} ms`);
  console.log(`    exchange           ${stages.exchangeMs.toFixed(1)} ms`);
  console.log(`    reply JSON         ${stages.replyJsonMs.toFixed(1)} ms`);
  console.log(`    delivery           ${delivery.toFixed(1)} ms (script to the page, its evaluation, the bytes array)`);
  console.log(`    parse in the page  ${parse.toFixed(1)} ms`);
  console.log(`  ratio shell / fetch(): ${(shell / own).toFixed(2)} (target: at most 3)`);
} finally {
  await driver?.quit().catch(() => {});
  await stopAll();
  server.close();
}
