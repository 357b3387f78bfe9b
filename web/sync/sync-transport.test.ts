import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createHostFetch } from '../net/host-fetch';
import { AuthError, HttpError, NetworkError, ParseError } from './sync-errors';
import { createSyncTransport, type SyncTransportOptions } from './sync-transport';
import type { SyncAuth } from './sync-request';

type Seen = { readonly method: string; readonly url: string; readonly headers: IncomingMessage['headers']; readonly body: string };
type Route = (seen: Seen, res: ServerResponse) => void;

let server: Server;
let origin = '';
let route: Route;
const seen: Seen[] = [];

const json = (res: ServerResponse, status: number, body?: unknown) =>
  res.writeHead(status, { 'content-type': 'application/json' }).end(body === undefined ? undefined : JSON.stringify(body));

const capability = { proto: 2, entities: ['task'], tombstones: true, deletions: true, count: true, paginated: true, pageLimitMax: 5000 };
const health = { status: 'ok', service: 'nivora-server', auth: 'accounts', version: '1.0.0', schema: 1, schemaVersion: 1, sync: capability };
const pathOf = (s: Seen) => s.url.split('?')[0];
const hitsOf = (path: string) => seen.filter((s) => pathOf(s) === path).length;

/** Answers /health with `healthBody` and every other path with `rest`. */
const serve = (rest: Route, healthBody: unknown = health): Route => (s, res) => (s.url === '/health' ? json(res, 200, healthBody) : rest(s, res));

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += String(c)));
    req.on('end', () => {
      const s = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body };
      seen.push(s);
      route(s, res);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((r) => server.close(() => r())));
beforeEach(() => {
  seen.length = 0;
});

/** The platform clock, moved by hand. */
function manualTimers() {
  let now = 0;
  let nextId = 0;
  const pending = new Map<number, { due: number; cb: () => void }>();
  return {
    setTimeout: (cb: () => void, ms: number) => {
      nextId += 1;
      pending.set(nextId, { due: now + ms, cb });
      return nextId;
    },
    clearTimeout: (id: number) => void pending.delete(id),
    get now() {
      return now;
    },
    /** When the earliest armed timer fires; Infinity with none armed. */
    get firstDue() {
      return Math.min(...[...pending.values()].map((t) => t.due));
    },
    advance(ms: number) {
      now += ms;
      for (const [id, t] of [...pending]) {
        if (t.due > now) continue;
        pending.delete(id);
        t.cb();
      }
    },
  };
}

const transport = (over: Partial<SyncTransportOptions> = {}) =>
  createSyncTransport(`${origin}/`, { fetch: createHostFetch({ log: () => {} }), timers: manualTimers(), ...over });

describe('protocol decision', () => {
  // A server without a usable sync capability speaks protocol 1: nothing is synced and nothing more is asked.
  it.each([
    ['without a sync member', { ...health, sync: undefined }],
    ['with proto 1', { ...health, sync: { ...capability, proto: 1 } }],
  ])('a health answer %s refuses push and pull without a request', async (_label, healthBody) => {
    route = serve((_s, res) => json(res, 500), healthBody);
    const t = transport();
    await expect(t.push([])).rejects.toMatchObject({ constructor: HttpError, status: 0, code: 'proto_unsupported', kind: 'http' });
    await expect(t.pull(0, 10)).rejects.toMatchObject({ status: 0, code: 'proto_unsupported' });
    await expect(t.deletions(0)).resolves.toEqual({ records: [], next: null });
    await expect(t.count(0)).resolves.toBeNull();
    expect(seen.map((s) => s.url)).toEqual(['/health']);
  });

  it('asks /health again after an answer that is not JSON, then keeps the protocol', async () => {
    let healthAnswers = 0;
    route = (s, res) => {
      if (s.url !== '/health') return json(res, 200, { changes: 3, tasks: 1 });
      healthAnswers += 1;
      return healthAnswers === 1 ? res.writeHead(200).end('<html>') : json(res, 200, health);
    };
    const t = transport();
    await expect(t.count(0)).rejects.toEqual(new ParseError('/health'));
    await expect(t.count(0)).resolves.toEqual({ changes: 3, tasks: 1 });
    await expect(t.count(5)).resolves.toEqual({ changes: 3, tasks: 1 });
    expect(hitsOf('/health')).toBe(2);
  });
});

describe('requests', () => {
  it('sends the token, the content type and normalised instants, with plain decimal queries', async () => {
    route = serve((s, res) => {
      if (pathOf(s) === '/api/shares/s%2F1/sync/push') return json(res, 200, { seq: 4, accepted: 1, ignored: 0 });
      return json(res, 200, { records: [], next: null });
    });
    const auth: SyncAuth = { token: async () => 'tok-1', refresh: async () => 'refreshed' };
    const t = transport({ auth, syncPath: `/api/shares/${encodeURIComponent('s/1')}/sync` });
    const change = { entity: 'task', id: 't1', op: 'put' as const, data: { id: 't1', updated_at: '2026-03-01T12:00+02:00' }, updatedAt: '2026-03-01T12:00+02:00', origin: 'dev_1' };
    await expect(t.push([change])).resolves.toEqual({ seq: 4, accepted: 1, ignored: 0 });
    await t.deletions(1e21);
    const [, push, deletions] = seen;
    expect(push?.headers).toMatchObject({ authorization: 'Bearer tok-1', accept: 'application/json', 'content-type': 'application/json' });
    expect(push?.url).toBe('/api/shares/s%2F1/sync/push?proto=2');
    expect(JSON.parse(push?.body ?? '')).toEqual({ changes: [{ ...change, updatedAt: '2026-03-01T10:00:00.000Z', data: { id: 't1', updated_at: '2026-03-01T10:00:00.000Z' } }] });
    expect(deletions?.url).toBe('/api/shares/s%2F1/sync/deletions?since=1000000000000000000000&limit=1000');
  });

  it('fails a whole pull page for one put without its row', async () => {
    const good = { entity: 'task', id: 't1', op: 'put', data: { id: 't1' }, updatedAt: '2026-03-01T10:00:00.000Z', origin: 'o' };
    route = serve((_s, res) => json(res, 200, { changes: [good, { ...good, id: 't2', data: null }], seq: 9, hasMore: false }));
    await expect(transport().pull(0, 1000)).rejects.toEqual(new ParseError('/api/sync/pull?since=0&limit=1000&proto=2'));
  });

  // Refusals take the code and request id from an error body, and nothing from a body that is not one.
  it.each([
    ['cursor_expired with a request id', 410, { error: 'cursor_expired', request_id: 'req-7' }, 'cursor_expired', 'cursor_expired', 'req-7'],
    ['the same status without a body', 410, undefined, 'http', null, null],
    ['read_only', 403, { error: 'read_only' }, 'read_only', 'read_only', null],
    ['share_ended', 404, { error: 'share_ended', request_id: 'req-8' }, 'share_ended', 'share_ended', 'req-8'],
    ['another code', 413, { error: 'body_too_large' }, 'http', 'body_too_large', null],
    ['a body with an empty code', 500, { error: '', request_id: 'req-9' }, 'http', null, null],
  ])('maps a refusal: %s', async (_label, status, body, kind, code, requestId) => {
    route = serve((_s, res) => json(res, status, body));
    const failure = await transport().pull(3, 50).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(HttpError);
    expect(failure).toMatchObject({ status, kind, code, requestId });
  });
});

describe('refused tokens', () => {
  it('refreshes once for two requests refused at the same time and sends each again', async () => {
    let token = 'old';
    const held: (() => void)[] = [];
    route = serve((s, res) => {
      if (s.headers.authorization === 'Bearer new') return json(res, 200, { changes: 1, tasks: 0 });
      held.push(() => json(res, 401, { error: 'unauthorized' }));
      // Both requests are refused together, once both have arrived.
      if (held.length === 2) held.splice(0).forEach((answer) => answer());
    });
    const refresh = vi.fn(async () => {
      token = 'new';
      return 'refreshed';
    });
    const t = transport({ auth: { token: async () => token, refresh } });
    await t.protocol();
    await expect(Promise.all([t.count(0), t.count(1)])).resolves.toEqual([{ changes: 1, tasks: 0 }, { changes: 1, tasks: 0 }]);
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(seen.filter((s) => pathOf(s) === '/api/sync/count').map((s) => s.headers.authorization)).toEqual([
      'Bearer old', 'Bearer old', 'Bearer new', 'Bearer new',
    ]);
  });

  it('does not refresh again for a token refused after a refresh already replaced it', async () => {
    let token = 'old';
    const late: (() => void)[] = [];
    route = serve((s, res) => {
      if (s.headers.authorization === 'Bearer new') return json(res, 200, { changes: 1, tasks: 0 });
      if (s.url.endsWith('since=1')) late.push(() => json(res, 401, { error: 'unauthorized' }));
      else json(res, 401, { error: 'unauthorized' });
    });
    const refresh = vi.fn(async () => {
      token = 'new';
      return 'refreshed';
    });
    const t = transport({ auth: { token: async () => token, refresh } });
    await t.protocol();
    const second = t.count(1);
    await vi.waitFor(() => expect(late).toHaveLength(1));
    await expect(t.count(0)).resolves.toEqual({ changes: 1, tasks: 0 });
    late[0]?.();
    await expect(second).resolves.toEqual({ changes: 1, tasks: 0 });
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  // What the refresh answers decides the failure; a second 401 carries its request id.
  it.each([
    ['a passing failure', 'transient', new NetworkError('refresh'), null],
    ['a rejected refresh', 'invalid', new AuthError(), null],
    ['a second 401', 'refreshed', new AuthError('req-2'), 'req-2'],
  ])('%s', async (_label, outcome, expected, requestId) => {
    route = serve((_s, res) => json(res, 401, { error: 'unauthorized', request_id: 'req-2' }));
    const t = transport({ auth: { token: async () => 'tok', refresh: async () => outcome } });
    await t.protocol();
    const failure = await t.push([]).catch((e: unknown) => e);
    expect(failure).toEqual(expected);
    expect(failure).toMatchObject({ constructor: expected.constructor, ...(requestId === null ? {} : { requestId }) });
    expect(hitsOf('/api/sync/push')).toBe(outcome === 'refreshed' ? 2 : 1);
  });
});

describe('time limits', () => {
  it('gives up on a response that has not started after 30 s', async () => {
    route = serve(() => undefined); // never answers
    const timers = manualTimers();
    const pulling = transport({ timers }).pull(0, 10).catch((e: unknown) => e);
    await vi.waitFor(() => expect(hitsOf('/api/sync/pull')).toBe(1));
    timers.advance(30_000);
    expect(await pulling).toEqual(new NetworkError('timeout'));
  });

  it('fails an answer larger than any page the server sends', async () => {
    route = serve((_s, res) => {
      res.writeHead(200, { 'content-type': 'application/json' });
      const mib = ' '.repeat(1_048_576);
      const more = () => {
        if (!res.destroyed) res.write(mib, more);
      };
      more();
    });
    await expect(transport().count(0)).rejects.toEqual(new NetworkError('fetch'));
  });

  it('reads a body that keeps coming for longer than 30 s, and fails one that falls silent', async () => {
    const open: ServerResponse[] = [];
    route = serve((_s, res) => void open.push(res));
    const timers = manualTimers();
    const t = transport({ timers });
    await t.protocol();
    const slow = t.count(0);
    await vi.waitFor(() => expect(open).toHaveLength(1));
    timers.advance(20_000);
    open[0]?.writeHead(200, { 'content-type': 'application/json' }).write('{"changes":0,');
    // Armed again once the first chunk is read, 30 s from now.
    await vi.waitFor(() => expect(timers.firstDue).toBe(timers.now + 30_000));
    timers.advance(25_000); // past the request's own 30 s
    open[0]?.write('"tasks"');
    await vi.waitFor(() => expect(timers.firstDue).toBe(timers.now + 30_000));
    timers.advance(25_000);
    open[0]?.end(':2}');
    await expect(slow).resolves.toEqual({ changes: 0, tasks: 2 });

    const silent = t.count(0).catch((e: unknown) => e);
    await vi.waitFor(() => expect(open).toHaveLength(2));
    open[1]?.writeHead(200, { 'content-type': 'application/json' }).write('{"changes":');
    timers.advance(1_000);
    await vi.waitFor(() => expect(timers.firstDue).toBe(timers.now + 30_000));
    timers.advance(30_000);
    expect(await silent).toEqual(new NetworkError('timeout'));
    open[1]?.destroy();
  });
});
