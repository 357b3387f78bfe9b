// Test helper: a scripted AI server on a free loopback port. It serves the AI
// status route, the four AI routes and the token refresh, and the health
// route a window on it as a server source asks first; each test queues
// the answers it wants (statuses, bodies, raw text, delays, hangs, resets,
// redirects) and reads back every request it received.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

export type AiScript = {
  readonly status?: number;
  readonly body?: unknown;
  /** Sent as is, with this content type, in place of a JSON body. */
  readonly raw?: { readonly text: string; readonly type: string };
  readonly delayMs?: number;
  /** Never answers; the connection stays open until the server closes. */
  readonly hang?: boolean;
  /** Drops the connection without an answer. */
  readonly reset?: boolean;
  /** Answers 302 to this location. */
  readonly redirect?: string;
};

export type AiRecorded = { readonly method: string; readonly path: string; readonly authorization: string | null; readonly body: unknown };

export const aiServerDefaults: Readonly<Record<string, AiScript>> = Object.freeze({
  // No sync capability: a window opened on this server syncs nothing.
  '/health': { body: { status: 'ok' } },
  '/api/ai/status': { body: { available: true, limit: null, used: 0, resetsAt: '2026-12-19T00:00:00.000Z' } },
  '/api/ai/subtasks': { body: { subtasks: ['Book the van', 'Pack the kitchen'] } },
  '/api/ai/priority': { body: { importance: 'high', urgency: 'medium', reason: 'A client waits for it.' } },
  '/api/ai/summary': { body: { summary: 'A calm week.' } },
  '/api/ai/plan': {
    body: {
      projects: [],
      lists: [{ ref: 'l1', name: 'Move', isNew: true, projectRef: null }],
      tasks: [{
        ref: 't1', title: 'Book the van', notes: null, importance: 'none', urgency: 'none', due: null, start: null,
        estimateMinutes: null, listRef: 'l1', parentRef: null,
      }],
    },
  },
});

export type AiServer = {
  readonly url: string;
  readonly requests: AiRecorded[];
  /** Queues answers for a path, used once each in order; afterwards the path answers its default. */
  answer(path: string, ...scripts: AiScript[]): void;
  /** The access token the server accepts; null accepts any request. */
  token: string | null;
  /** Whether a refresh hands out a new pair (and makes its access token the accepted one). */
  refreshes: boolean;
  /** Refuses every token, a refreshed one too. */
  refusesAll: boolean;
  close(): Promise<void>;
};

async function bodyOf(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  const text = Buffer.concat(chunks).toString('utf8');
  if (text === '') return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

function send(res: ServerResponse, script: AiScript): void {
  if (script.reset) return void res.socket?.destroy();
  if (script.hang) return;
  if (script.redirect) {
    res.writeHead(302, { location: script.redirect });
    return void res.end();
  }
  if (script.raw) {
    res.writeHead(script.status ?? 200, { 'content-type': script.raw.type });
    return void res.end(script.raw.text);
  }
  res.writeHead(script.status ?? 200, { 'content-type': 'application/json' });
  res.end(JSON.stringify(script.body ?? null));
}

export async function startAiServer(): Promise<AiServer> {
  const queues = new Map<string, AiScript[]>();
  let issued = 0;
  const server: AiServer = {
    url: '', requests: [], token: null, refreshes: true, refusesAll: false,
    answer: (path, ...scripts) => queues.set(path, [...(queues.get(path) ?? []), ...scripts]),
    close: async () => undefined,
  };
  const http = createServer((req, res) => {
    void (async () => {
      const path = (req.url ?? '/').split('?')[0] ?? '/';
      // Like the account server it allows no other origin: a web view's preflight
      // gets no grant (and is neither recorded nor scripted), so a desktop reaches
      // it through the host's HTTP client.
      if (req.method === 'OPTIONS') {
        res.writeHead(204);
        return void res.end();
      }
      const authorization = req.headers.authorization ?? null;
      const body = await bodyOf(req);
      server.requests.push({ method: req.method ?? 'GET', path, authorization, body });
      if (path === '/api/auth/refresh') {
        const scripted = queues.get(path)?.shift();
        if (scripted) return send(res, scripted);
        if (!server.refreshes) return send(res, { status: 401, body: { error: 'invalid_refresh' } });
        issued += 1;
        server.token = `access-${issued}`;
        return send(res, { body: { access_token: server.token, refresh_token: `refresh-${issued}`, expires_in: 3600 } });
      }
      const refused = server.refusesAll || (server.token !== null && authorization !== `Bearer ${server.token}`);
      if (refused && path !== '/health') {
        return send(res, { status: 401, body: { error: 'invalid_token' } });
      }
      const script = queues.get(path)?.shift() ?? aiServerDefaults[path] ?? { status: 404, body: { error: 'not_found' } };
      if (script.delayMs) await new Promise((r) => setTimeout(r, script.delayMs));
      send(res, script);
    })();
  });
  await new Promise<void>((done) => http.listen(0, '127.0.0.1', done));
  const { port } = http.address() as AddressInfo;
  return Object.assign(server, {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((done) => {
      http.closeAllConnections();
      http.close(() => done());
    }),
  });
}
