// Test helper: the real nivora-server on a free loopback port with one seeded
// account, and a loopback front that passes requests to it (or to nothing),
// counts them by path and answers the routes a test serves itself.
import { spawn } from 'node:child_process';
import { afterAll, beforeAll, beforeEach } from 'vitest';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const seededEmail = 'ana@example.com';
export const seededPassword = 'correct-horse-battery';

export type RunningServer = { readonly url: string; stop(): Promise<void> };

/** Spawns the server; call once per test file and `stop` it afterwards. */
export async function startAccountServer(): Promise<RunningServer> {
  const binary = process.env.NIVORA_SERVER ?? join(repoRoot, 'build/host/server/nivora-server');
  if (!existsSync(binary)) throw new Error(`nivora-server not found at ${binary}: build it first (cmake --build build/host --target nivora-server)`);
  const dir = mkdtempSync(join(tmpdir(), 'nivora-accounts-'));
  const child = spawn(binary, ['--data', dir, '--listen', '127.0.0.1:0', '--seed-account', `${seededEmail}:${seededPassword}`], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const url = await new Promise<string>((done, fail) => {
    child.once('exit', (code) => fail(new Error(`nivora-server exited with ${code}`)));
    createInterface({ input: child.stdout }).once('line', done);
  });
  return {
    url,
    stop: async () => {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

export type FrontAnswer = { readonly status: number; readonly body?: unknown };
/** A route the front answers itself: the request's method, path, headers and parsed body in, an answer out. */
export type FrontRequest = { readonly method: string; readonly path: string; readonly authorization: string | null; readonly body: unknown };
/** A route the front answers itself, maybe later; null passes the request on (or answers 404 without a server behind). */
export type FrontRoute = (req: FrontRequest) => FrontAnswer | null | Promise<FrontAnswer | null>;

export type Front = {
  readonly url: string;
  /** How many requests reached each path, in the front's own routes or passed on. */
  readonly hits: Map<string, number>;
  /** Every request, oldest first. */
  readonly seen: FrontRequest[];
  /** Token answers the server gave through the front, newest last. */
  readonly issued: string[];
  route: FrontRoute | null;
  close(): Promise<void>;
};

async function readBody(req: IncomingMessage): Promise<string> {
  let text = '';
  for await (const chunk of req) text += String(chunk);
  return text;
}

function parse(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export async function startFront(upstream: string | null): Promise<Front> {
  const front: Omit<Front, 'url' | 'close'> = { hits: new Map(), seen: [], issued: [], route: null };
  const handle = async (req: IncomingMessage, res: ServerResponse) => {
    const path = req.url ?? '/';
    front.hits.set(path, (front.hits.get(path) ?? 0) + 1);
    const text = await readBody(req);
    const request = { method: req.method ?? 'GET', path, authorization: req.headers.authorization ?? null, body: parse(text) };
    front.seen.push(request);
    const own = (await front.route?.(request)) ?? (upstream === null ? { status: 404, body: { error: 'not_found' } } : null);
    if (own) {
      res.writeHead(own.status, { 'content-type': 'application/json' }).end(own.body === undefined ? '' : JSON.stringify(own.body));
      return;
    }
    const headers: Record<string, string> = { 'content-type': 'application/json' };
    if (request.authorization !== null) headers.authorization = request.authorization;
    const passed = await fetch(`${upstream ?? ''}${path}`, { method: req.method, headers, body: text === '' ? undefined : text });
    const answer = await passed.text();
    const token = (parse(answer) as { access_token?: unknown } | null)?.access_token;
    if (typeof token === 'string') front.issued.push(token);
    res.writeHead(passed.status, { 'content-type': 'application/json' }).end(answer);
  };
  const server = createServer((req, res) => void handle(req, res));
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  return Object.assign(front, {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`,
    close: () => new Promise<void>((done) => server.close(() => done())),
  });
}

/** Signs the seeded account in at the real server, as the client given (a device's session), and gives its token answer. */
export async function signInSeeded(url: string, client?: Readonly<Record<string, string>>): Promise<{ access_token: string; refresh_token: string; expires_in: number }> {
  const res = await fetch(`${url}/api/auth/login`, {
    method: 'POST', headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ identifier: seededEmail, password: seededPassword, ...(client ? { client } : {}) }),
  });
  if (res.status !== 200) throw new Error(`sign-in answered ${res.status}`);
  return (await res.json()) as { access_token: string; refresh_token: string; expires_in: number };
}

/**
 * Registers the hooks of a test file that talks to a front: started before its tests (in front of
 * the server `upstream` gives, or of nothing), emptied before each, closed after. Gives the front.
 */
export function useFront(upstream: () => string | null = () => null): () => Front {
  let front: Front | null = null;
  beforeAll(async () => {
    front = await startFront(upstream());
  });
  afterAll(() => front?.close());
  beforeEach(() => {
    if (!front) return;
    front.hits.clear();
    front.seen.length = 0;
    front.route = null;
  });
  return () => {
    if (!front) throw new Error('the front starts before the tests run');
    return front;
  };
}

/** The real server for a test file, with a front before it; both end after the file's tests. */
export function useAccountServer(): { server: () => RunningServer; front: () => Front } {
  let server: RunningServer | null = null;
  beforeAll(async () => {
    server = await startAccountServer();
  });
  afterAll(() => server?.stop());
  const running = () => {
    if (!server) throw new Error('the server starts before the tests run');
    return server;
  };
  return { server: running, front: useFront(() => running().url) };
}
