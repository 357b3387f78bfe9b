import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSignInController, signInPostFor } from './sign-in-controller';
import { retryAfterOf, signInFailureOf } from './sign-in-failure';
import { signInSnapshotFrom, type SignInRequest } from './sign-in-machine';
import { fakeClock } from './testing-clock';
import { memorySecrets } from './testing-secrets';
import { createTokenStore } from './token-store';

const NOW = 1_700_000_000_000;
const stamp = '2026-01-01T00:00:00.000Z';
const user = {
  id: 'u1', username: 'ana', email: 'ana@example.com', role: 'user', status: 'active', displayName: 'Ana', mfaEnabled: true,
  createdAt: stamp, updatedAt: stamp, passwordChangedAt: null, lastSignedInAt: null, emailVerifiedAt: null,
  recoveryCodesLeft: 8, grammaticalGender: 'unspecified', locale: 'en', digits: 'latn', notifySharingEmails: true,
};
const tokens = { access_token: 'acc', token_type: 'Bearer', expires_in: 900, refresh_token: 'ref', user };

type Seen = { path: string; body: unknown };
let server: Server;
let origin = '';
let seen: Seen[] = [];
let answers: { status: number; body: string }[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    let text = '';
    req.on('data', (c) => (text += c));
    req.on('end', () => {
      seen.push({ path: req.url ?? '', body: JSON.parse(text) });
      const a = answers.shift() ?? { status: 500, body: '{}' };
      res.writeHead(a.status, { 'content-type': 'application/json' }).end(a.body);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((r) => server.close(() => r())));
beforeEach(() => {
  seen = [];
  answers = [];
});

const answer = (status: number, body: unknown) => answers.push({ status, body: typeof body === 'string' ? body : JSON.stringify(body) });

function make(request: SignInRequest = { src: 'server' }, postOrigin: string | null = origin) {
  const clock = fakeClock(NOW);
  const { secrets, values } = memorySecrets();
  const onSignedIn = vi.fn();
  const openBrowser = vi.fn();
  const cancelWaiting = vi.fn();
  const c = createSignInController({
    sourceId: 's1', source: request.src, client: { app: 'desktop' }, locale: () => 'ar',
    snapshot: signInSnapshotFrom(request, NOW), post: signInPostFor(fetch, postOrigin),
    tokens: createTokenStore({ secrets, clock }), clock, openBrowser, cancelWaiting, onSignedIn,
  });
  return { c, clock, values, onSignedIn, openBrowser, cancelWaiting };
}

describe('signInFailureOf', () => {
  // First match wins: an unreachable server beats everything, codes beat statuses.
  it.each([
    ['a network error', new TypeError('fetch failed'), 'network'],
    ['a missing origin', new TypeError('no_source_origin'), 'network'],
    ['wrong password', { status: 401, body: { error: 'invalid_credentials' } }, 'credentials'],
    ['a bare 401', { status: 401, body: null }, 'credentials'],
    ['a 401 with an unlisted code', { status: 401, body: { error: 'strange_thing' } }, 'server'],
    ['a 429 without a code', { status: 429, body: {} }, 'throttled'],
    ['locked', { status: 403, body: { error: 'locked' } }, 'throttled'],
    ['a disabled account', { status: 403, body: { error: 'account_disabled' } }, 'disabled'],
    ['an expired challenge', { status: 401, body: { error: 'invalid_mfa_token' } }, 'mfaExpired'],
    ['a wrong code', { status: 401, body: { error: 'invalid_code' } }, 'code'],
    ['a taken e-mail', { status: 409, body: { error: 'email_taken' } }, 'emailUsed'],
    ['a weak password', { status: 400, body: { error: 'weak_password' } }, 'tooShort'],
    ['closed sign-ups', { status: 403, body: { error: 'signups_disabled' } }, 'signupsClosed'],
    ['a code with capitals reads as none', { status: 401, body: { error: 'Invalid_credentials' } }, 'credentials'],
    ['a code past 64 characters reads as none', { status: 401, body: { error: `a${'b'.repeat(64)}` } }, 'credentials'],
    ['a refused cleartext request', Object.assign(new Error('cleartext_not_allowed'), { name: 'CleartextNotAllowed' }), 'server'],
  ])('%s reports %s', (_label, error, failure) => {
    expect(signInFailureOf(error)).toBe(failure);
  });

  it.each([[{ retry_after: 90 }, 90], [{ retry_after: -1 }, undefined], [{ retry_after: '9' }, undefined], [null, undefined]])(
    'retry_after of %j is %j', (body, seconds) => expect(retryAfterOf(body)).toBe(seconds),
  );
});

describe('createSignInController against a loopback server', () => {
  it('keeps the challenge token and sends it with the code, then saves the tokens', async () => {
    const t = make();
    answer(200, { mfa_required: true, mfa_token: 'mfa-1' });
    await t.c.dispatch({ type: 'submit', email: ' ana@example.com ', password: 'pw', now: NOW });
    expect(t.c.getSnapshot().state).toBe('two-step');
    answer(200, tokens);
    await t.c.dispatch({ type: 'verify', code: '123456' });
    expect(seen).toEqual([
      { path: '/api/auth/login', body: { identifier: 'ana@example.com', password: 'pw', client: { app: 'desktop' } } },
      { path: '/api/auth/login/totp', body: { mfa_token: 'mfa-1', code: '123456', client: { app: 'desktop' } } },
    ]);
    expect(t.c.getSnapshot().state).toBe('signed-in');
    expect(t.onSignedIn).toHaveBeenCalledWith('s1');
    expect(JSON.parse(t.values.get('source.s1.tokens') ?? '{}')).toEqual({ accessToken: 'acc', refreshToken: 'ref', expiresAt: NOW + 900_000 });
  });

  it('reports an expired challenge without a request when none was received', async () => {
    const t = make({ src: 'online', step: 'twoStep' });
    await t.c.dispatch({ type: 'verify', code: '123456' });
    expect(seen).toEqual([]);
    expect(t.c.getSnapshot()).toMatchObject({ state: 'password', error: 'mfaExpired' });
  });

  it.each([
    ['a token type other than Bearer', 200, { ...tokens, token_type: 'bearer' }, 'server'],
    ['a user record of the wrong shape', 200, { ...tokens, user: { ...user, role: 'owner' } }, 'server'],
    ['an answer that is not JSON', 200, '<html>', 'server'],
    ['a wrong password', 401, { error: 'invalid_credentials' }, 'credentials'],
  ])('refuses %s', async (_label, status, body, error) => {
    const t = make();
    answer(status, body);
    await t.c.dispatch({ type: 'submit', email: 'ana@example.com', password: 'pw', now: NOW });
    expect(t.c.getSnapshot().error).toBe(error);
    expect(t.values.size).toBe(0);
  });

  it('locks on a 429 with retry_after and unlocks when the timer fires', async () => {
    const t = make();
    answer(429, { retry_after: 90 });
    await t.c.dispatch({ type: 'submit', email: 'ana@example.com', password: 'pw', now: NOW });
    expect(t.c.getSnapshot()).toMatchObject({ state: 'password', error: 'throttled', retryMin: 2, lockedUntil: NOW + 90_000 });
    await t.c.dispatch({ type: 'submit', email: 'ana@example.com', password: 'pw', now: NOW + 1000 });
    expect(seen).toHaveLength(1);
    t.clock.advance(89_999);
    expect(t.c.getSnapshot().error).toBe('throttled');
    t.clock.advance(1);
    expect(t.c.getSnapshot()).toMatchObject({ error: null, lockedUntil: null });
  });

  it('sends a sign-up without an empty name and with the locale', async () => {
    const t = make({ src: 'online', step: 'signUp' });
    answer(200, tokens);
    await t.c.dispatch({ type: 'signUp', name: '', email: 'ana@example.com', password: 'longenough' });
    expect(seen[0]).toEqual({ path: '/api/auth/signup', body: { email: 'ana@example.com', password: 'longenough', locale: 'ar', client: { app: 'desktop' } } });
  });

  it('reports network when there is no service origin', async () => {
    const t = make({ src: 'server' }, null);
    await t.c.dispatch({ type: 'submit', email: 'ana@example.com', password: 'pw', now: NOW });
    expect(t.c.getSnapshot().error).toBe('network');
  });
});

describe('createSignInController timers and life', () => {
  it('ends a browser sign-in after five minutes and clears the timer on cancel', async () => {
    const t = make();
    await t.c.dispatch({ type: 'startBrowser' });
    expect(t.openBrowser).toHaveBeenCalledTimes(1);
    t.clock.advance(299_999);
    expect(t.c.getSnapshot().state).toBe('browser');
    t.clock.advance(1);
    expect(t.c.getSnapshot()).toMatchObject({ state: 'password', error: 'browserTimeout' });
    expect(t.cancelWaiting).toHaveBeenCalledTimes(1);
    await t.c.dispatch({ type: 'startBrowser' });
    await t.c.dispatch({ type: 'cancel' });
    expect(t.clock.pendingCount()).toBe(0);
  });

  it('schedules the lock of a dialog opened throttled', () => {
    const t = make({ src: 'online', error: 'throttled', retryMin: 3 });
    t.clock.advance(180_000);
    expect(t.c.getSnapshot()).toMatchObject({ error: null, lockedUntil: null });
  });

  it('drops events after dispose without telling anyone', async () => {
    const t = make();
    const told = vi.fn();
    t.c.subscribe(told);
    t.c.dispose();
    await t.c.dispatch({ type: 'step', step: 'signUp' });
    expect(told).not.toHaveBeenCalled();
    expect(t.c.getSnapshot().state).toBe('password');
  });
});
