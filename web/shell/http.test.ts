// @vitest-environment jsdom
// @vitest-environment-options { "url": "https://glyphlens.localhost/" }
// shellFetch against a stand-in for the shell's "Http" module, answered with the shell's own
// reply scripts.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { failureScript, replyScript, startDocument, testSenderToken } from './injectedScripts';

interface Sent {
  cmd: string;
  callback: number;
  error: number;
  moduleName?: string;
  message?: { cmd: string; client?: number; options?: Record<string, unknown> };
}

let posted: string[];
let shellFetch: typeof import('./http').shellFetch;
let prepareShellFetch: typeof import('./http').prepareShellFetch;

beforeEach(async () => {
  // A fresh page: a fresh document's scripts and a fresh page script without a client.
  for (const name of Object.getOwnPropertyNames(window).filter((key) => /^_\d+$/.test(key))) Reflect.deleteProperty(window, name);
  if (posted === undefined) posted = startDocument('https://glyphlens.localhost');
  posted.length = 0;
  vi.resetModules();
  ({ shellFetch, prepareShellFetch } = await import('./http'));
});

/** Waits for the next `count` calls the page sends to the Http module. */
async function sent(count: number): Promise<Sent[]> {
  await vi.waitFor(() => expect(posted.length).toBeGreaterThanOrEqual(count));
  return posted.splice(0, count).map((text) => JSON.parse(text.slice(testSenderToken.length)) as Sent);
}

function answer(call: Sent, valueJson: string): void {
  window.eval(replyScript(call.callback, valueJson));
}

function reply(status: number, data: unknown): string {
  return JSON.stringify({ data, headers: { 'content-type': 'text/css' }, rawHeaders: { 'content-type': ['text/css'] }, status, url: 'https://a.example/x.css' });
}

describe('shellFetch', () => {
  it('makes the page client first, then sends url, method and the options in their order', async () => {
    const fetched = shellFetch<string>('HTTPS://A.example/x.css', { responseType: 2 });
    const [create] = await sent(1);
    expect(create).toMatchObject({ cmd: 'moduleCall', moduleName: 'Http', message: { cmd: 'createClient' } });
    expect(Object.keys(create!.message!)).toEqual(['cmd']);
    answer(create!, '4294967295');

    const [request] = await sent(1);
    expect(JSON.stringify(request!.message)).toBe(
      '{"cmd":"httpRequest","client":4294967295,"options":{"url":"HTTPS://A.example/x.css","method":"GET","responseType":2}}',
    );
    answer(request!, reply(404, '<html>missing</html>'));
    await expect(fetched).resolves.toEqual({
      url: 'https://a.example/x.css',
      status: 404,
      ok: false,
      headers: { 'content-type': 'text/css' },
      rawHeaders: { 'content-type': ['text/css'] },
      data: '<html>missing</html>',
    });

    // The client is kept for the page's later calls.
    const again = shellFetch<number[]>('https://a.example/f.woff', { responseType: 3, method: 'get' });
    const [second] = await sent(1);
    expect(second!.message).toEqual({ cmd: 'httpRequest', client: 4294967295, options: { url: 'https://a.example/f.woff', method: 'get', responseType: 3 } });
    answer(second!, reply(200, [0, 1, 255]));
    await expect(again).resolves.toMatchObject({ ok: true, data: [0, 1, 255] });
  });

  it('makes two clients for two calls that start together, and keeps the one answered last', async () => {
    const first = shellFetch('https://a.example/1.css', { responseType: 2 });
    const second = shellFetch('https://a.example/2.css', { responseType: 2 });
    const [createFirst, createSecond] = await sent(2);
    answer(createSecond!, '22');
    answer(createFirst!, '11');
    const requests = await sent(2);
    expect(requests.map((call) => [call.message!.client, call.message!.options!.url]).sort()).toEqual([
      [11, 'https://a.example/1.css'],
      [22, 'https://a.example/2.css'],
    ]);
    for (const call of requests) answer(call, reply(200, 'x'));
    await Promise.all([first, second]);

    const third = shellFetch('https://a.example/3.css', { responseType: 2 });
    const [request] = await sent(1);
    expect(request!.message!.client).toBe(11);
    answer(request!, reply(200, 'x'));
    await third;
  });

  it('rejects with the shell failure text as it stands, and tries a failed client again', async () => {
    const refused = shellFetch('ftp://a.example/x.css', { responseType: 2 });
    const [create] = await sent(1);
    window.eval(failureScript(create!.error, 'some failure'));
    await expect(refused).rejects.toBe('some failure');

    const next = shellFetch('ftp://a.example/x.css', { responseType: 2 });
    const [createAgain] = await sent(1);
    expect(createAgain!.message).toEqual({ cmd: 'createClient' });
    answer(createAgain!, '5');
    const [request] = await sent(1);
    window.eval(failureScript(request!.error, 'url not allowed on the configured scope: ftp://a.example/x.css'));
    await expect(next).rejects.toBe('url not allowed on the configured scope: ftp://a.example/x.css');
  });

  it('makes the client ahead of the first fetch, once for calls that overlap; a failed one is made again, and the fetch then sends its request at once', async () => {
    const prepared = prepareShellFetch();
    const alongside = prepareShellFetch();
    const [create] = await sent(1);
    expect(posted).toEqual([]);
    window.eval(failureScript(create!.error, 'some failure'));
    await expect(Promise.all([prepared, alongside])).resolves.toEqual([undefined, undefined]);

    const preparedAgain = prepareShellFetch();
    const [createAgain] = await sent(1);
    answer(createAgain!, '7');
    await preparedAgain;
    await prepareShellFetch();
    const fetched = shellFetch('https://a.example/x.css', { responseType: 2 });
    const [request] = await sent(1);
    expect(request!.message).toMatchObject({ cmd: 'httpRequest', client: 7 });
    answer(request!, reply(200, 'x'));
    await fetched;
    expect(posted).toEqual([]);
  });

  it('asks for JSON as text and parses it in the page', async () => {
    const cases: [status: number, data: string, outcome: unknown][] = [
      [200, '{"a":[1]}', { a: [1] }],
      [200, '', {}],
      [500, 'oops', 'oops'],
      [200, 'oops', 'rejected'],
    ];
    for (const [status, data, outcome] of cases) {
      const fetched = shellFetch('https://a.example/api');
      let [request] = await sent(1);
      if (request!.message!.cmd === 'createClient') {
        answer(request!, '9');
        [request] = await sent(1);
      }
      expect(request!.message!.options).toEqual({ url: 'https://a.example/api', method: 'GET', responseType: 2 });
      answer(request!, reply(status, data));
      if (outcome === 'rejected') {
        await expect(fetched).rejects.toThrow('is not JSON');
      } else {
        await expect(fetched).resolves.toMatchObject({ data: outcome });
      }
    }
  });
});
