// The wizard's server check against a loopback HTTP server, through the same
// health probe the program uses.
import { createServer, type Server } from 'node:http';
import { createServer as createTcpServer, type AddressInfo, type Socket } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { probeServerHealth } from '../sources/probe-server-health';
import { createServerAddressCheck } from './server-address-check';

type Answer = { readonly status: number; readonly type: string; readonly body: string };
const nivora = (extra: object): Answer => ({ status: 200, type: 'application/json', body: JSON.stringify({ service: 'nivora-server', auth: 'public', ...extra }) });

// One server, one path prefix per answer: "/<name>/health".
const answers: Readonly<Record<string, Answer>> = {
  ok: nivora({ version: '0.1.0' }),
  html: { status: 200, type: 'text/html', body: '<!doctype html><title>Router</title>' },
  noVersion: nivora({}),
  blankVersion: nivora({ version: ' ' }),
  failing: { status: 500, type: 'application/json', body: JSON.stringify({ service: 'nivora-server', auth: 'public', version: '0.1.0' }) },
};

let server: Server;
let port = 0;
let closedPort = 0;
const requests: string[] = [];
let tlsHellos = 0;

beforeAll(async () => {
  server = createServer((req, res) => {
    requests.push(req.url ?? '');
    const answer = answers[(req.url ?? '').split('/')[1] ?? ''];
    if (!answer) return void res.writeHead(404).end();
    res.writeHead(answer.status, { 'content-type': answer.type }).end(answer.body);
  });
  // An https try on a plain-http port arrives as a request the parser cannot read.
  server.on('clientError', (_e, socket) => {
    tlsHellos += 1;
    socket.destroy();
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  port = (server.address() as AddressInfo).port;
  const spare = createServer();
  await new Promise<void>((done) => spare.listen(0, '127.0.0.1', done));
  closedPort = (spare.address() as AddressInfo).port;
  await new Promise<void>((done) => spare.close(() => done()));
});
afterAll(() => new Promise<void>((done) => server.close(() => done())));

const makeCheck = () => createServerAddressCheck({ probe: (url, signal) => probeServerHealth(fetch, url, signal) });

async function checked(address: string) {
  const check = makeCheck();
  check.setAddress(address);
  requests.length = 0;
  const answer = await check.submit();
  return { check, answer, requests: [...requests] };
}

describe('createServerAddressCheck', () => {
  // Each refused before any request: the typed text never reaches the network.
  it.each([
    ['blank', '', 'empty'],
    ['only spaces', '   ', 'empty'],
    ['inner spaces', 'tasks example.org', 'invalid'],
    ['user info', 'ana@tasks.example.org', 'invalid'],
    ['a query', 'https://tasks.example.org?x=1', 'invalid'],
    ['a fragment', 'https://tasks.example.org#top', 'invalid'],
    ['a backslash', 'https://tasks.example.org\\sync', 'invalid'],
    ['another scheme', 'ftp://tasks.example.org', 'invalid'],
    ['port 70000', 'https://tasks.example.org:70000', 'invalid'],
  ])('reads %s as %s', async (_label, address, phase) => {
    const r = await checked(address);
    expect({ answer: r.answer, state: r.check.get(), requests: r.requests }).toEqual({
      answer: { ok: false, phase }, state: { phase, address, resolved: null, version: null }, requests: [],
    });
  });

  it('tries https first and answers the http form that runs a Nivora server, with its version', async () => {
    const hellos = tlsHellos;
    const r = await checked(`127.0.0.1:${port}/ok`);
    expect(r.answer).toEqual({ ok: true, url: `http://127.0.0.1:${port}/ok`, version: '0.1.0' });
    expect(r.check.get().phase).toBe('ok');
    expect(tlsHellos).toBe(hellos + 1);
    expect(r.requests).toEqual(['/ok/health']);
  });

  it.each([
    ['an HTML page', 'html', 'notNivora'],
    ['a health answer without a version', 'noVersion', 'notNivora'],
    ['a blank version', 'blankVersion', 'notNivora'],
    ['a server error', 'failing', 'notNivora'],
  ])('reads %s as %s', async (_label, path, phase) => {
    const r = await checked(`http://127.0.0.1:${port}/${path}`);
    expect(r.answer).toEqual({ ok: false, phase });
    expect(r.check.get()).toMatchObject({ phase, version: null });
  });

  it('reads a port nobody listens on as unreachable', async () => {
    const r = await checked(`http://127.0.0.1:${closedPort}`);
    expect(r.answer).toEqual({ ok: false, phase: 'unreachable' });
  });

  it('gives up on a server that takes the connection and never answers', async () => {
    const held: Socket[] = [];
    const silent = createTcpServer((socket) => void held.push(socket));
    await new Promise<void>((done) => silent.listen(0, '127.0.0.1', done));
    const check = createServerAddressCheck({ probe: (url, signal) => probeServerHealth(fetch, url, signal), limitMs: 200 });
    check.setAddress(`http://127.0.0.1:${(silent.address() as AddressInfo).port}`);
    expect(await check.submit()).toEqual({ ok: false, phase: 'unreachable' });
    for (const socket of held) socket.destroy();
    await new Promise<void>((done) => silent.close(() => done()));
  });

  it('keeps an error while typing until the next check, and forgets a success', async () => {
    const failed = await checked(`http://127.0.0.1:${port}/html`);
    failed.check.setAddress(`http://127.0.0.1:${port}/ok`);
    expect(failed.check.get()).toMatchObject({ phase: 'notNivora', resolved: null });
    await failed.check.check();
    expect(failed.check.get()).toMatchObject({ phase: 'ok', version: '0.1.0' });
    failed.check.setAddress(`http://127.0.0.1:${port}/o`);
    expect(failed.check.get()).toMatchObject({ phase: 'idle', resolved: null, version: null });
  });
});
