// The one road of every sync request: bearer token, time-out until the
// response starts, one shared refresh for a refused token, the server's
// refusals as errors, then the body read, parsed and checked.
import type { z } from 'zod';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { AuthError, HttpError, NetworkError, ParseError } from './sync-errors';
import { readSyncBody, type SyncTimers } from './sync-body';
import { syncIssueBudget, syncRequestTimeoutMs } from './sync-limits';
import { apiErrorBodySchema, type ApiErrorBody } from './wire-records';

/** The platform's HTTP function, as the standard fetch is called. */
export type SyncFetch = (url: string, init: RequestInit) => Promise<Response>;
/** `token` may throw `AuthError`; `refresh` answers "refreshed", "transient" or anything else for a rejected refresh. */
export type SyncAuth = { readonly token: () => Promise<string | null>; readonly refresh: () => Promise<string> };
export type SyncRequest = { readonly method: 'GET' | 'POST'; readonly path: string; readonly body?: string; readonly headers?: Record<string, string> };
export type SyncRequester = <T>(request: SyncRequest, schema: z.ZodType<T, z.ZodTypeDef, unknown>) => Promise<T>;

type Options = { readonly base: string; readonly fetch: SyncFetch; readonly timers: SyncTimers; readonly auth?: SyncAuth };
type Sent = { readonly response: Response; readonly refreshesBefore: number };

async function errorBodyOf(response: Response, timers: SyncTimers): Promise<ApiErrorBody | null> {
  try {
    const parsed = apiErrorBodySchema.safeParse(JSON.parse(await readSyncBody(response, timers)));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

async function send(options: Options, request: SyncRequest, refreshesBefore: number): Promise<Sent> {
  const token = options.auth ? await options.auth.token() : null;
  const headers = new Headers(request.headers);
  headers.set('Accept', 'application/json');
  if (token !== null) headers.set('Authorization', `Bearer ${token}`);
  const abort = new AbortController();
  let timedOut = false;
  const timer = options.timers.setTimeout(() => {
    timedOut = true;
    abort.abort();
  }, syncRequestTimeoutMs);
  try {
    const response = await options.fetch(`${options.base}${request.path}`, { method: request.method, headers, body: request.body, signal: abort.signal });
    return { response, refreshesBefore };
  } catch {
    throw new NetworkError(timedOut ? 'timeout' : 'fetch');
  } finally {
    // Cleared once the response starts: a slow body is not a dead server.
    options.timers.clearTimeout(timer as never);
  }
}

export function createSyncRequester(options: Options): SyncRequester {
  let refreshing: Promise<void> | null = null;
  let refreshes = 0;

  async function runRefresh(auth: SyncAuth): Promise<void> {
    try {
      const outcome = await auth.refresh();
      if (outcome === 'transient') throw new NetworkError('refresh');
      if (outcome !== 'refreshed') throw new AuthError();
      refreshes += 1;
    } finally {
      refreshing = null;
    }
  }

  // A 401 for a token older than a finished refresh needs no refresh of its own.
  async function refreshAfter(auth: SyncAuth, refreshesBefore: number): Promise<void> {
    if (refreshes > refreshesBefore && refreshing === null) return;
    refreshing ??= runRefresh(auth);
    await refreshing;
  }

  async function answerOf(request: SyncRequest): Promise<Response> {
    let sent = await send(options, request, refreshes);
    if (sent.response.status === 401 && options.auth) {
      await sent.response.body?.cancel().catch(() => undefined);
      await refreshAfter(options.auth, sent.refreshesBefore);
      sent = await send(options, request, refreshes);
    }
    const { response } = sent;
    if (response.status >= 200 && response.status <= 299) return response;
    const body = await errorBodyOf(response, options.timers);
    if (response.status === 401) throw new AuthError(body?.request_id ?? null);
    throw new HttpError(response.status, body?.error ?? null, body?.request_id ?? null);
  }

  return async (request, schema) => {
    const text = await readSyncBody(await answerOf(request), options.timers);
    let value: unknown;
    try {
      value = JSON.parse(text);
    } catch {
      throw new ParseError(request.path);
    }
    const parsed = boundedSafeParse(schema, value, syncIssueBudget);
    if (!parsed.success) throw new ParseError(request.path);
    return parsed.data;
  };
}
