import { invokeModule } from './invoke';

/** How the shell hands over a reply's body: 1 parsed JSON, 2 text, 3 an array of byte values. */
export type ReplyDataType = 1 | 2 | 3;

/** A duration in whole seconds, or in seconds and nanoseconds. */
export type Duration = number | { secs: number; nanos: number };

export interface RequestBody {
  type: 'Form' | 'Json' | 'Text' | 'Bytes';
  payload: unknown;
}

export interface HttpRequestOptions {
  /** An absolute link, sent as given; the shell parses it. */
  url: string;
  method: string;
  query?: Record<string, string>;
  headers?: Record<string, string>;
  body?: RequestBody;
  timeout?: Duration;
  responseType?: ReplyDataType;
}

export interface HttpClientOptions {
  maxRedirections?: number;
  connectTimeout?: Duration;
}

/** A reply as the page sees it: any status is a reply, and `ok` says whether it is 2xx. */
export interface HttpReply<T> {
  url: string;
  status: number;
  ok: boolean;
  headers: Record<string, string>;
  rawHeaders: Record<string, string[]>;
  data: T;
}

/** The reply as the shell answers it. */
interface ShellReply {
  url: string;
  status: number;
  headers: Record<string, string>;
  rawHeaders: Record<string, string[]>;
  data: unknown;
}

export interface HttpClient {
  id: number;
  request<T>(options: HttpRequestOptions): Promise<HttpReply<T>>;
  drop(): Promise<null>;
}

function callHttp<T>(message: { cmd: string; [field: string]: unknown }): Promise<T> {
  return invokeModule<T>({ moduleName: 'Http', message });
}

async function request<T>(client: number, options: HttpRequestOptions): Promise<HttpReply<T>> {
  // JSON is asked for as text and parsed here, so that a reply that is not JSON still arrives.
  const wantsJson = options.responseType === undefined || options.responseType === 1;
  const sent: HttpRequestOptions = wantsJson ? { ...options, responseType: 2 } : options;
  const reply = await callHttp<ShellReply>({ cmd: 'httpRequest', client, options: sent });
  const ok = reply.status >= 200 && reply.status < 300;
  let data: unknown = reply.data;
  if (wantsJson) {
    try {
      data = JSON.parse(reply.data as string);
    } catch {
      if (ok && reply.data === '') {
        data = {};
      } else if (ok) {
        throw new Error(`the response from ${reply.url} is not JSON`);
      }
    }
  }
  return { url: reply.url, status: reply.status, ok, headers: reply.headers, rawHeaders: reply.rawHeaders, data: data as T };
}

/** Makes a client in the shell; the page never gives options. */
export async function createHttpClient(options?: HttpClientOptions): Promise<HttpClient> {
  const id = await callHttp<number>(options === undefined ? { cmd: 'createClient' } : { cmd: 'createClient', options });
  return {
    id,
    request: (requestOptions) => request(id, requestOptions),
    drop: () => callHttp<null>({ cmd: 'dropClient', client: id }),
  };
}

/** The page's client, made by the first fetch that completes the making of one. */
let defaultHttpClient: number | undefined;

export interface ShellFetchOptions extends Partial<Omit<HttpRequestOptions, 'url'>> {}

async function makeDefaultHttpClient(): Promise<number> {
  const client = (await createHttpClient()).id;
  defaultHttpClient = client;
  return client;
}

let preparing: Promise<void> | undefined;

/**
 * Makes the page's client ahead of its first fetch, so that the first read of a link waits for one
 * call to the shell, as every later one does; calls while one is being made share it. A failure is
 * left to the first fetch, which tries again and reports it.
 */
export function prepareShellFetch(): Promise<void> {
  if (defaultHttpClient !== undefined) return Promise.resolve();
  const settled = (): void => {
    preparing = undefined;
  };
  preparing ??= makeDefaultHttpClient().then(settled, settled);
  return preparing;
}

/**
 * Fetches `link` through the shell. A fetch that starts while the client is being made ahead waits
 * for it; calls that start before any client exists or is being made each make one, and the id
 * that arrives last stays the page's client.
 */
export async function shellFetch<T>(link: string, options: ShellFetchOptions = {}): Promise<HttpReply<T>> {
  if (defaultHttpClient === undefined && preparing !== undefined) await preparing;
  const client = defaultHttpClient ?? (await makeDefaultHttpClient());
  // The link and the method come first; the options' own keys follow in their order.
  const record = { url: link, method: options.method ?? 'GET', ...options } as HttpRequestOptions;
  return request<T>(client, record);
}
