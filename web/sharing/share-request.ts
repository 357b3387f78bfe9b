// One request to the share API: the bearer token, one refresh after a 401,
// and the answer's status with its JSON body.

export type ShareFetch = (url: string, init: RequestInit) => Promise<Response>;
/** `refresh` answers "refreshed" when a new token is ready; anything else leaves the 401 standing. */
export type ShareAuth = { readonly token: () => Promise<string | null>; readonly refresh: () => Promise<string> };
export type ShareAnswer = { readonly status: number; readonly body: unknown };
export type ShareRequest = { readonly method: string; readonly path: string; readonly body?: unknown; readonly keepalive?: boolean };
export type ShareRequester = (request: ShareRequest) => Promise<ShareAnswer>;

export type ShareRequestOptions = { readonly origin: string; readonly fetch: ShareFetch; readonly auth: ShareAuth };

function parsed(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

async function sendOnce(options: ShareRequestOptions, request: ShareRequest): Promise<Response> {
  const token = await options.auth.token();
  const headers: Record<string, string> = { accept: 'application/json' };
  if (request.body !== undefined) headers['content-type'] = 'application/json';
  if (token !== null) headers.authorization = `Bearer ${token}`;
  try {
    return await options.fetch(`${options.origin}${request.path}`, {
      method: request.method,
      headers,
      body: request.body === undefined ? undefined : JSON.stringify(request.body),
      credentials: 'same-origin',
      keepalive: request.keepalive === true,
    });
  } catch {
    throw new Error('share request failed');
  }
}

export function createShareRequest(options: ShareRequestOptions): ShareRequester {
  const origin = options.origin.replace(/\/+$/, '');
  const sending = { ...options, origin };
  return async (request) => {
    let response = await sendOnce(sending, request);
    if (response.status === 401 && (await options.auth.refresh()) === 'refreshed') {
      await response.body?.cancel().catch(() => undefined);
      response = await sendOnce(sending, request);
    }
    let text: string;
    try {
      text = await response.text();
    } catch {
      throw new Error('share request failed');
    }
    return { status: response.status, body: parsed(text) };
  };
}
