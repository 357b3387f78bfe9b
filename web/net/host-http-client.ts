// The host's HTTP client as a fetch: one plugin call per request, the body
// as base64 both ways, redirects never followed. An abort rejects at once;
// the host ends its request by its own time limit.
type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

export const hostHttpCommand = 'plugin:http|fetch';

const toBase64 = (bytes: Uint8Array) => {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
};
const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

function responseOf(answer: unknown): Response {
  const a = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<string, unknown>;
  const status = typeof a.status === 'number' && a.status >= 200 && a.status <= 599 ? a.status : 0;
  if (status === 0) throw new TypeError('the host HTTP client gave no answer');
  const headers = new Headers();
  if (Array.isArray(a.headers)) {
    for (const pair of a.headers) if (Array.isArray(pair) && typeof pair[0] === 'string' && typeof pair[1] === 'string') headers.append(pair[0], pair[1]);
  }
  const body = typeof a.body === 'string' && a.body !== '' && ![204, 205, 304].includes(status) ? fromBase64(a.body) : null;
  return new Response(body, { status, headers });
}

export function hostHttpClient(invoke: Invoke) {
  return async (request: Request, signal: AbortSignal, maxRedirections: 0): Promise<Response> => {
    if (signal.aborted) throw abortError(signal);
    const bytes = new Uint8Array(await request.arrayBuffer());
    const call = invoke(hostHttpCommand, {
      url: request.url,
      method: request.method,
      headers: [...request.headers.entries()],
      body: bytes.length > 0 ? toBase64(bytes) : null,
      maxRedirections,
    });
    const aborted = new Promise<never>((_, reject) => signal.addEventListener('abort', () => reject(abortError(signal)), { once: true }));
    return responseOf(await Promise.race([call, aborted]));
  };
}
