// The host's HTTP client as a fetch: the request starts with "fetch" (an
// id back), its head comes with "fetch_send" and its body, base64, with
// "fetch_read_body"; redirects are never followed. An abort cancels the
// host's transfer and rejects at once.
type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

const command = (name: string) => `plugin:http|${name}`;
export const hostHttpCommand = command('fetch');

const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
const utf8 = new TextDecoder('utf-8', { fatal: true });

/** Text when the bytes are UTF-8 (the host sends it as it stands), else the bytes. */
function dataOf(bytes: Uint8Array): string | number[] | null {
  if (bytes.length === 0) return null;
  try {
    return utf8.decode(bytes);
  } catch {
    return [...bytes];
  }
}

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

const recordOf = (value: unknown) => (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;

function headersOf(list: unknown): Headers {
  const headers = new Headers();
  if (Array.isArray(list)) {
    for (const pair of list) if (Array.isArray(pair) && typeof pair[0] === 'string' && typeof pair[1] === 'string') headers.append(pair[0], pair[1]);
  }
  return headers;
}

function responseOf(head: unknown, body: unknown): Response {
  const h = recordOf(head);
  const status = typeof h.status === 'number' && h.status >= 200 && h.status <= 599 ? h.status : 0;
  if (status === 0) throw new TypeError('the host HTTP client gave no answer');
  const base64 = recordOf(body).base64;
  const bytes = typeof base64 === 'string' && base64 !== '' && ![204, 205, 304].includes(status) ? fromBase64(base64) : null;
  return new Response(bytes, { status, statusText: typeof h.statusText === 'string' ? h.statusText : '', headers: headersOf(h.headers) });
}

async function exchange(invoke: Invoke, request: Request, maxRedirections: 0, started: (rid: number) => void): Promise<Response> {
  const data = dataOf(new Uint8Array(await request.arrayBuffer()));
  const rid = await invoke(hostHttpCommand, {
    clientConfig: { url: request.url, method: request.method, headers: [...request.headers.entries()], data, maxRedirections },
  });
  if (typeof rid !== 'number') throw new TypeError('the host HTTP client gave no request id');
  started(rid);
  const head = await invoke(command('fetch_send'), { rid });
  const body = await invoke(command('fetch_read_body'), { rid });
  return responseOf(head, body);
}

export function hostHttpClient(invoke: Invoke) {
  return async (request: Request, signal: AbortSignal, maxRedirections: 0): Promise<Response> => {
    if (signal.aborted) throw abortError(signal);
    let rid: number | null = null;
    const cancel = () => { if (rid !== null) void invoke(command('fetch_cancel'), { rid }).catch(() => undefined); };
    const aborted = new Promise<never>((_, reject) => signal.addEventListener('abort', () => { cancel(); reject(abortError(signal)); }, { once: true }));
    const call = exchange(invoke, request, maxRedirections, (id) => { rid = id; if (signal.aborted) cancel(); });
    return Promise.race([call, aborted]);
  };
}
