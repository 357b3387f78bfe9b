import { beforeAll, describe, expect, it, vi } from 'vitest';
import { refreshAccessToken } from './account-http';
import { fakeClock } from './testing-clock';
import { memoryLocks } from './testing-locks';
import { memorySecrets } from './testing-secrets';
import { signInSeeded, startFront, useAccountServer } from './testing-server';
import { createTokenRefresher, type RefreshLocks } from './token-refresher';
import { createTokenStore } from './token-store';

const NOW = 1_700_000_000_000;
const { server: serverOf, front: frontOf } = useAccountServer();
let closedOrigin = '';

beforeAll(async () => {
  const closed = await startFront(null);
  await closed.close();
  closedOrigin = closed.url;
});

/** One window: its own token store over the shared secret store, and its own refresher. */
function windowOf(secrets: ReturnType<typeof memorySecrets>['secrets'], locks: RefreshLocks | null, origin = () => frontOf().url) {
  const clock = fakeClock(NOW);
  const delays: number[] = [];
  const timed = { ...clock, setTimeout: (cb: () => void, ms = 0) => (delays.push(ms), clock.setTimeout(cb, ms)) };
  // A spread copy is another page's secret store object: the same secrets, none of the page state.
  const store = createTokenStore({ secrets: { ...secrets }, clock });
  const onInvalid = vi.fn();
  const refresher = createTokenRefresher({
    sourceId: 's1', store, clock: timed, onInvalid, locks, exchange: (token) => refreshAccessToken(origin(), fetch)(token),
  });
  return { clock, delays, store, onInvalid, refresher };
}

describe('createTokenRefresher against the account server', () => {
  it('refreshes through the server and schedules the next one a minute before expiry', async () => {
    const { secrets } = memorySecrets();
    const w = windowOf(secrets, memoryLocks());
    await w.store.save('s1', await signInSeeded(serverOf().url));
    expect(await w.refresher.refreshNow()).toBe('refreshed');
    const stored = await w.store.load('s1');
    expect(stored?.accessToken).toBe(frontOf().issued.at(-1));
    expect(w.delays.at(-1)).toBe((stored?.expiresAt ?? 0) - 60_000 - NOW);
  });

  it('backs off 8, 16, 32, 60 and 60 seconds while the server is away, and starts over after a success', async () => {
    const { secrets } = memorySecrets();
    let origin = closedOrigin;
    const w = windowOf(secrets, memoryLocks(), () => origin);
    await w.store.save('s1', await signInSeeded(serverOf().url));
    expect(await w.refresher.refreshNow()).toBe('transient');
    for (const _ of [1, 2, 3, 4]) {
      w.clock.advance(w.delays.at(-1) ?? 0);
      expect(await w.refresher.refreshNow()).toBe('transient');
    }
    expect(w.delays).toEqual([8000, 16_000, 32_000, 60_000, 60_000]);
    origin = frontOf().url;
    w.clock.advance(60_000);
    expect(await w.refresher.refreshNow()).toBe('refreshed');
    origin = closedOrigin;
    expect(await w.refresher.refreshNow()).toBe('transient');
    expect(w.delays.at(-1)).toBe(8000);
  });

  it('drops tokens the server refuses, reports it once and stops', async () => {
    const { secrets } = memorySecrets();
    const w = windowOf(secrets, memoryLocks());
    await w.store.save('s1', { access_token: 'a', refresh_token: 'never-issued' });
    expect(await w.refresher.start()).toBe(true);
    expect(await w.refresher.refreshNow()).toBe('invalid');
    expect(await w.store.load('s1')).toBeNull();
    expect(w.onInvalid).toHaveBeenCalledTimes(1);
    expect(w.refresher.running()).toBe(false);
    expect(w.clock.pendingCount()).toBe(0);
    expect(await w.refresher.refreshNow()).toBe('signed-out');
    expect(w.onInvalid).toHaveBeenCalledTimes(1);
  });

  it('keeps tokens a sign-in saved while a refused refresh was on its way', async () => {
    const { secrets } = memorySecrets();
    const w = windowOf(secrets, memoryLocks());
    const other = windowOf(secrets, memoryLocks());
    await w.store.save('s1', { access_token: 'a', refresh_token: 'never-issued' });
    const fresh = await signInSeeded(serverOf().url);
    frontOf().route = ({ path }) => {
      if (path === '/api/auth/refresh') void other.store.save('s1', fresh);
      return null;
    };
    expect(await w.refresher.refreshNow()).toBe('refreshed');
    expect((await w.store.load('s1'))?.refreshToken).toBe(fresh.refresh_token);
    expect(w.onInvalid).not.toHaveBeenCalled();
  });

  it('spends a refresh token once when two windows refresh at the same moment', async () => {
    const { secrets } = memorySecrets();
    const locks = memoryLocks();
    const [a, b] = [windowOf(secrets, locks), windowOf(secrets, locks)];
    await a.store.save('s1', await signInSeeded(serverOf().url));
    expect(await Promise.all([a.refresher.refreshNow(), b.refresher.refreshNow()])).toEqual(['refreshed', 'refreshed']);
    expect(frontOf().hits.get('/api/auth/refresh')).toBe(1);
    const kept = await b.store.load('s1');
    expect(kept?.accessToken).toBe(frontOf().issued.at(-1));
    // The pair both windows now hold is the one the server honours next.
    const next = await refreshAccessToken(serverOf().url, fetch)(kept?.refreshToken ?? '');
    expect(next.status).toBe(200);
  });

  it('answers signed-out without tokens and does not start', async () => {
    const { secrets } = memorySecrets();
    const w = windowOf(secrets, memoryLocks());
    expect(await w.refresher.start()).toBe(false);
    expect(await w.refresher.refreshNow()).toBe('signed-out');
    expect(frontOf().hits.size).toBe(0);
  });
});
