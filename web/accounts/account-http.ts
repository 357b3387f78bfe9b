// The JSON client of a source's account API: the bearer token on every
// request and, when the token is refused, one refresh and one repeat. Also
// the one error type of account requests and the helpers that read answers.

export type AccountFailure = 'network' | 'auth' | 'http';
export type AccountAnswer = { readonly status: number; readonly body: unknown };
export type RefreshOutcome = 'refreshed' | 'transient' | 'invalid' | 'signed-out';
export type AccountRequest = (method: string, path: string, body?: unknown, signal?: AbortSignal) => Promise<AccountAnswer>;
/** The part of a fetch the account code uses; `platform.fetch` and the web view's fetch both fit. */
export type AccountFetch = (url: string, init: RequestInit) => Promise<{ readonly status: number; json(): Promise<unknown> }>;

export class AccountError extends Error {
  readonly failure: AccountFailure;
  readonly status: number | null;
  readonly code: string | null;

  constructor(failure: AccountFailure, status: number | null = null, code: string | null = null) {
    super(`account request failed: ${failure}${status === null ? '' : ` ${status}`}`);
    this.name = 'AccountError';
    this.failure = failure;
    this.status = status;
    this.code = code;
  }
}

const TOKEN_ERROR_CODES: ReadonlySet<string> = new Set(['unauthorized', 'invalid_token', 'invalid_refresh']);

export function errorCodeOf(answer: AccountAnswer): string | null {
  const { body } = answer;
  if (typeof body !== 'object' || body === null || Array.isArray(body)) return null;
  const code = (body as Record<string, unknown>).error;
  return typeof code === 'string' ? code : null;
}

export function accountErrorOf(answer: AccountAnswer): AccountError {
  const code = errorCodeOf(answer);
  const refusedToken = answer.status === 401 && (code === null || TOKEN_ERROR_CODES.has(code));
  return new AccountError(refusedToken ? 'auth' : 'http', answer.status, code);
}

export function expectOk(answer: AccountAnswer): unknown {
  if (answer.status >= 200 && answer.status <= 299) return answer.body;
  throw new AccountError(answer.status === 401 ? 'auth' : 'http', answer.status);
}

export const isAuthFailure = (error: unknown): boolean => error instanceof AccountError && error.failure === 'auth';

export const trimOrigin = (origin: string): string => origin.replace(/\/+$/, '');

function throwIfAborted(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw signal.reason;
}

async function bodyOf(response: { json(): Promise<unknown> }): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return null;
  }
}

/** POST of JSON to the origin with the account requests' fetch options; the body is null when it is not JSON. */
export async function postJson(fetchFn: AccountFetch, url: string, body: unknown): Promise<AccountAnswer> {
  const response = await fetchFn(url, {
    method: 'POST',
    headers: { accept: 'application/json', 'content-type': 'application/json' },
    body: JSON.stringify(body),
    credentials: 'same-origin', redirect: 'error', cache: 'no-store',
  });
  return { status: response.status, body: await bodyOf(response) };
}

/** The exchange of a token refresher: the refresh token for a new pair at the origin. Rejects when the fetch does. */
export const refreshAccessToken = (origin: string, fetchFn: AccountFetch) => (refreshToken: string): Promise<AccountAnswer> =>
  postJson(fetchFn, `${trimOrigin(origin)}/api/auth/refresh`, { refresh_token: refreshToken });

export type AccountHttpOptions = {
  readonly origin: string;
  readonly token: () => Promise<string | null>;
  readonly fetchFn?: AccountFetch;
  readonly refresh?: () => Promise<RefreshOutcome>;
};

export function accountHttpClient(options: AccountHttpOptions): AccountRequest {
  const base = trimOrigin(options.origin);
  const fetchFn: AccountFetch = options.fetchFn ?? ((url, init) => globalThis.fetch(url, init));
  // Request numbers: a 401 older than a request that already got through is not worth a refresh.
  let started = 0;
  let settled = 0;

  async function send(method: string, path: string, body: unknown, signal: AbortSignal | undefined): Promise<AccountAnswer> {
    const token = await options.token();
    const headers: Record<string, string> = { accept: 'application/json' };
    if (body !== undefined) headers['content-type'] = 'application/json';
    if (token !== null) headers.authorization = `Bearer ${token}`;
    let response: Awaited<ReturnType<AccountFetch>>;
    try {
      response = await fetchFn(`${base}${path}`, {
        method, headers, body: body === undefined ? undefined : JSON.stringify(body),
        credentials: 'same-origin', redirect: 'error', cache: 'no-store', signal,
      });
    } catch {
      throwIfAborted(signal);
      throw new AccountError('network');
    }
    const answer = { status: response.status, body: await bodyOf(response) };
    throwIfAborted(signal);
    return answer;
  }

  return async (method, path, body, signal) => {
    started += 1;
    const n = started;
    const got = (answer: AccountAnswer) => {
      settled = Math.max(settled, n);
      return answer;
    };
    throwIfAborted(signal);
    const first = await send(method, path, body, signal);
    if (first.status !== 401) return got(first);
    if (!options.refresh || n < settled) return first;
    if (accountErrorOf(first).failure === 'http') return got(first);
    const outcome = await options.refresh();
    throwIfAborted(signal);
    if (outcome === 'transient') throw new AccountError('network');
    if (outcome !== 'refreshed') return first;
    const again = await send(method, path, body, signal);
    return again.status === 401 ? again : got(again);
  };
}
