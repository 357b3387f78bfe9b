import { describe, expect, it, vi } from 'vitest';
import { AccountError, accountErrorOf, accountHttpClient, expectOk, isAuthFailure, refreshAccessToken } from './account-http';
import { fakeClock } from './testing-clock';
import { memoryLocks } from './testing-locks';
import { memorySecrets } from './testing-secrets';
import { signInSeeded, startFront, useAccountServer } from './testing-server';
import { createTokenRefresher } from './token-refresher';
import { createTokenStore } from './token-store';

describe('answer helpers', () => {
  // Only a 401 without a code or with a token code is a refused token.
  it.each([
    ['a bare 401', 401, null, 'auth', null],
    ['a 401 invalid_token', 401, { error: 'invalid_token' }, 'auth', 'invalid_token'],
    ['a 401 invalid_refresh', 401, { error: 'invalid_refresh' }, 'auth', 'invalid_refresh'],
    ['a 401 unauthorized', 401, { error: 'unauthorized' }, 'auth', 'unauthorized'],
    ['a wrong password', 401, { error: 'invalid_password' }, 'http', 'invalid_password'],
    ['a 403 with a token code', 403, { error: 'invalid_token' }, 'http', 'invalid_token'],
    ['a code that is not text', 409, { error: 7 }, 'http', null],
    ['a body that is a list', 500, ['error'], 'http', null],
  ])('%s is %s', (_label, status, body, failure, code) => {
    expect(accountErrorOf({ status, body })).toMatchObject({ name: 'AccountError', failure, status, code });
  });

  it.each([
    [204, null, null],
    [401, { error: 'invalid_password' }, 'auth'],
    [404, null, 'http'],
  ])('expectOk of %d', (status, body, failure) => {
    if (failure === null) expect(expectOk({ status, body })).toBeNull();
    else expect(() => expectOk({ status, body })).toThrow(expect.objectContaining({ failure, status, code: null }));
  });

  it('names the failure and status in the message', () => {
    expect(new AccountError('http', 502).message).toBe('account request failed: http 502');
    expect(new AccountError('network').message).toBe('account request failed: network');
    expect(isAuthFailure(new AccountError('auth', 401))).toBe(true);
    expect(isAuthFailure(Object.assign(new Error('x'), { failure: 'auth' }))).toBe(false);
  });
});

describe('accountHttpClient against the account server', () => {
  const { server: serverOf, front: frontOf } = useAccountServer();

  // The account routes answer through the front: a token counts while it is the newest the server issued.
  const meRoute = () => {
    frontOf().route = ({ path, authorization }) => {
      if (path !== '/api/auth/me') return null;
      return authorization === `Bearer ${frontOf().issued.at(-1)}` ? { status: 200, body: { ok: true } } : { status: 401, body: { error: 'invalid_token' } };
    };
  };

  async function signedInClient(accessToken?: string) {
    const clock = fakeClock(Date.now());
    const { secrets } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    const answer = await signInSeeded(frontOf().url);
    await store.save('s1', { ...answer, ...(accessToken ? { access_token: accessToken } : {}) });
    const refresher = createTokenRefresher({
      sourceId: 's1', store, clock, exchange: refreshAccessToken(frontOf().url, fetch), onInvalid: () => undefined, locks: memoryLocks(),
    });
    const request = accountHttpClient({
      origin: `${frontOf().url}//`,
      token: async () => (await store.load('s1'))?.accessToken ?? null,
      refresh: async () => {
        const outcome = await refresher.refreshNow();
        refresher.stop();
        return outcome;
      },
    });
    return { request, store };
  }

  it('shares one refresh among three requests refused at once, and repeats each once', async () => {
    meRoute();
    const { request, store } = await signedInClient('expired-access');
    const answers = await Promise.all([1, 2, 3].map(() => request('GET', '/api/auth/me')));
    expect(answers.map((a) => a.status)).toEqual([200, 200, 200]);
    expect(frontOf().hits.get('/api/auth/refresh')).toBe(1);
    expect(frontOf().hits.get('/api/auth/me')).toBe(6);
    expect((await store.load('s1'))?.accessToken).toBe(frontOf().issued.at(-1));
  });

  // A 401 with another code is the server judging the request, not the token.
  it.each([
    ['invalid_password', { error: 'invalid_password' }, 0],
    ['invalid_token', { error: 'invalid_token' }, 1],
    ['no code', undefined, 1],
  ])('a 401 with %s reaches the caller after the refreshes it earns', async (_label, body, refreshes) => {
    frontOf().route = ({ path }) => (path === '/api/auth/password' ? { status: 401, body } : null);
    const { request } = await signedInClient();
    const answer = await request('POST', '/api/auth/password', { currentPassword: 'x', newPassword: 'y' });
    expect(answer.status).toBe(401);
    expect(frontOf().hits.get('/api/auth/refresh') ?? 0).toBe(refreshes);
    expect(frontOf().hits.get('/api/auth/password')).toBe(refreshes + 1);
  });

  it('gives back unchanged a 401 older than a request that already got through', async () => {
    const { request } = await signedInClient();
    let release: () => void = () => undefined;
    const held = new Promise<void>((done) => (release = done));
    frontOf().route = async ({ path }) => {
      if (path === '/api/auth/slow') {
        await held;
        return { status: 401 };
      }
      return path === '/api/auth/me' ? { status: 200, body: {} } : null;
    };
    const older = request('GET', '/api/auth/slow');
    await vi.waitFor(() => expect(frontOf().hits.get('/api/auth/slow')).toBe(1));
    expect((await request('GET', '/api/auth/me')).status).toBe(200);
    release();
    expect(await older).toEqual({ status: 401, body: null });
    expect(frontOf().hits.get('/api/auth/refresh')).toBeUndefined();
  });

  it('fails with network when the refresh fails for a passing reason', async () => {
    frontOf().route = ({ path }) => (path === '/api/auth/refresh' ? { status: 503 } : path === '/api/auth/me' ? { status: 401 } : null);
    const { request } = await signedInClient();
    await expect(request('GET', '/api/auth/me')).rejects.toMatchObject({ name: 'AccountError', failure: 'network', status: null });
  });

  it('gives the 401 back when the refresh token is refused', async () => {
    meRoute();
    const { request, store } = await signedInClient();
    await store.save('s1', { access_token: 'expired-access', refresh_token: 'revoked-refresh' });
    const answer = await request('GET', '/api/auth/me');
    expect(answer).toEqual({ status: 401, body: { error: 'invalid_token' } });
    expect(await store.load('s1')).toBeNull();
  });

  it('sends JSON with the bearer token and reads a body that is not JSON as null', async () => {
    const { request, store } = await signedInClient();
    let seen: unknown = null;
    frontOf().route = (req) => {
      seen = req;
      return { status: 200 };
    };
    const answer = await request('PATCH', '/api/auth/profile', { displayName: 'Ana' });
    expect(answer).toEqual({ status: 200, body: null });
    expect(seen).toEqual({ method: 'PATCH', path: '/api/auth/profile', authorization: `Bearer ${(await store.load('s1'))?.accessToken}`, body: { displayName: 'Ana' } });
  });

  it('turns an unreachable origin into network and an aborted signal into its reason', async () => {
    const closed = await startFront(serverOf().url);
    await closed.close();
    const request = accountHttpClient({ origin: closed.url, token: async () => null });
    await expect(request('GET', '/api/auth/me')).rejects.toMatchObject({ failure: 'network' });
    const reason = new Error('left the page');
    const abort = new AbortController();
    abort.abort(reason);
    await expect(accountHttpClient({ origin: frontOf().url, token: async () => null })('GET', '/health', undefined, abort.signal)).rejects.toBe(reason);
  });
});
