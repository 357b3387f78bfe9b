import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { createHostFetch, isLocalHost } from './host-fetch';
import { hostHttpClient } from './host-http-client';

describe('isLocalHost', () => {
  // Hosts as the URL parser writes them; the edges of each private range.
  it.each([
    ['http://localhost:8080/', true],
    ['http://nas.local/', true],
    ['http://app.localhost/', true],
    ['http://192.168.1.20/', true],
    ['http://172.31.0.5/', true],
    ['http://172.32.0.1/', false],
    ['http://169.254.3.4/', true],
    ['http://10.1.2.3/', true],
    ['http://127.9.9.9/', true],
    ['http://[fd00::1]/', true],
    ['http://[fe80::1]/', true],
    ['http://[fec0::1]/', false],
    ['http://[::1]/', true],
    ['http://[::ffff:127.0.0.1]/', true],
    ['http://[::ffff:8.8.8.8]/', false],
    ['http://example.com/', false],
    ['http://8.8.8.8/', false],
    ['http://local/', false],
  ])('%s is local: %s', (url, local) => {
    expect(isLocalHost(new URL(url).hostname)).toBe(local);
  });
});

describe('createHostFetch', () => {
  let server: Server;
  let origin = '';
  beforeAll(async () => {
    server = createServer((req, res) => {
      if (req.url === '/moved') {
        res.writeHead(302, { location: '/elsewhere' }).end();
        return;
      }
      let body = '';
      req.on('data', (c) => (body += c));
      req.on('end', () => res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify({ method: req.method, body })));
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((r) => server.close(() => r())));

  it.each(['http://172.32.0.1/x', 'http://example.com/', 'ftp://192.168.1.2/file'])('refuses %s before sending', async (url) => {
    const webFetch = vi.fn();
    await expect(createHostFetch({ webFetch })(url)).rejects.toMatchObject({ name: 'CleartextNotAllowed', message: 'cleartext_not_allowed' });
    expect(webFetch).not.toHaveBeenCalled();
  });

  it('sends plain http to a loopback server through the web fetch', async () => {
    const res = await createHostFetch()(`${origin}/echo`, { method: 'POST', body: '{"a":1}' });
    expect(await res.json()).toEqual({ method: 'POST', body: '{"a":1}' });
  });

  it('falls back to the host client once on a network failure, with the body intact', async () => {
    const log = vi.fn();
    // The web view refuses the origin; the host client reaches the server without redirects.
    const nativeFetch = vi.fn((req: Request, _signal: AbortSignal, _max: 0) => fetch(req, { redirect: 'manual' }));
    const hostFetch = createHostFetch({ webFetch: () => Promise.reject(new TypeError('Load failed')), nativeFetch, log });
    const res = await hostFetch(`${origin}/echo`, { method: 'PUT', body: 'kept' });
    expect(await res.json()).toEqual({ method: 'PUT', body: 'kept' });
    expect(log.mock.calls).toEqual([['[platform] HTTP transport fallback']]);
    const moved = await hostFetch(`${origin}/moved`);
    expect(moved.status).toBe(302);
    expect(nativeFetch.mock.calls[1]?.[2]).toBe(0);
  });

  it('does not retry an aborted request and answers the web error when both fail', async () => {
    const nativeFetch = vi.fn(() => Promise.reject(new Error('host down')));
    const webError = new TypeError('Load failed');
    const hostFetch = createHostFetch({ webFetch: () => Promise.reject(webError), nativeFetch, log: () => {} });
    await expect(hostFetch(`${origin}/echo`)).rejects.toBe(webError);
    const abort = new AbortController();
    abort.abort();
    await expect(hostFetch(`${origin}/echo`, { signal: abort.signal })).rejects.toBe(webError);
    expect(nativeFetch).toHaveBeenCalledTimes(1);
  });
});

describe('hostHttpClient', () => {
  it('sends the request unchanged with no redirects, reads head and body, and cancels on abort', async () => {
    const calls: [string, unknown][] = [];
    const answers: Record<string, unknown> = {
      'plugin:http|fetch': 7,
      'plugin:http|fetch_send': { status: 302, statusText: 'Found', headers: [['location', '/x'], ['x-a', '1']], rid: 7 },
      'plugin:http|fetch_read_body': { base64: btoa('{"ok":true}') },
    };
    const invoke = vi.fn(async (command: string, args?: Record<string, unknown>) => { calls.push([command, args]); return answers[command] ?? null; });
    const res = await hostHttpClient(invoke)(new Request('http://127.0.0.1:9/p', { method: 'POST', body: 'hé' }), new AbortController().signal, 0);
    expect(calls[0]).toEqual(['plugin:http|fetch', { clientConfig: {
      url: 'http://127.0.0.1:9/p', method: 'POST', headers: [['content-type', 'text/plain;charset=UTF-8']], data: 'hé', maxRedirections: 0,
    } }]);
    expect(calls.slice(1)).toEqual([['plugin:http|fetch_send', { rid: 7 }], ['plugin:http|fetch_read_body', { rid: 7 }]]);
    expect([res.status, res.headers.get('location'), await res.json()]).toEqual([302, '/x', { ok: true }]);

    const bytes = await hostHttpClient(invoke)(new Request('http://127.0.0.1:9/b', { method: 'PUT', body: new Uint8Array([0xff, 0]) }), new AbortController().signal, 0);
    expect(bytes.status).toBe(302);
    expect((calls[3][1] as { clientConfig: { data: unknown } }).clientConfig.data).toEqual([255, 0]);

    const abort = new AbortController();
    let release: () => void = () => undefined;
    const hung = vi.fn(async (command: string) => {
      if (command === 'plugin:http|fetch') return 9;
      if (command === 'plugin:http|fetch_send') await new Promise<void>((done) => { release = done; });
      return null;
    });
    const pending = hostHttpClient(hung)(new Request('http://127.0.0.1:9/slow'), abort.signal, 0);
    await vi.waitFor(() => expect(hung).toHaveBeenCalledWith('plugin:http|fetch_send', { rid: 9 }));
    abort.abort();
    await expect(pending).rejects.toBeTruthy();
    expect(hung).toHaveBeenCalledWith('plugin:http|fetch_cancel', { rid: 9 });
    release();
  });

  it.each([
    ['no status', {}],
    ['not an object', 'oops'],
  ])('turns an answer with %s into a network error', async (_label, answer) => {
    const client = hostHttpClient(async () => answer);
    await expect(client(new Request('https://a.example/'), new AbortController().signal, 0)).rejects.toBeInstanceOf(TypeError);
  });
});
