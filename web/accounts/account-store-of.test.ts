import { describe, expect, it } from 'vitest';
import { bareApp } from '../app/testing/bare-app';
import { accountOriginOf } from './account-origin';
import { accountStoreOf, type AccountApp } from './account-store-of';
import { makeUser } from './testing-accounts';
import { memorySecrets } from './testing-secrets';
import { useFront } from './testing-server';
import { createTokenStore } from './token-store';

const frontOf = useFront();

const jwt = (payload: object) => `h.${Buffer.from(JSON.stringify(payload)).toString('base64url')}.s`;

/** A window's app object on a server source, with an in-memory secret store and the real fetch. */
function appOn(source: AccountApp['source']) {
  const bare = bareApp();
  const { secrets: memory, values } = memorySecrets();
  const secrets = { ...memory, names: async (prefix = '') => [...values.keys()].filter((name) => name.startsWith(prefix)) };
  const platform = { ...bare.platform, secrets, fetch: globalThis.fetch };
  const app: AccountApp = { platform, ui: bare.ui, feedback: bare.feedback, source };
  const tokens = createTokenStore({ secrets, clock: platform.clock });
  return { app, tokens, bare };
}

describe('accountStoreOf', () => {
  it('keeps one store per app object', () => {
    const { app, bare } = appOn({ kind: 'server', id: 'ds_1', url: frontOf().url });
    expect(accountStoreOf(app)).toBe(accountStoreOf(app));
    expect(accountStoreOf({ ...app })).not.toBe(accountStoreOf(app));
    bare.disposeAll();
  });

  it('names the user from the stored token, then loads the profile from the source', async () => {
    frontOf().route = ({ path, authorization }) =>
      path === '/api/auth/me' && authorization === `Bearer ${jwt({ sub: 'u7', username: 'ana' })}` ? { status: 200, body: makeUser({ id: 'u7' }) } : null;
    const { app, tokens, bare } = appOn({ kind: 'server', id: 'ds_1', url: frontOf().url });
    await tokens.save('ds_1', { access_token: jwt({ sub: 'u7', username: 'ana' }), refresh_token: 'r' });
    const store = accountStoreOf(app);
    await store.loadIdentity();
    expect(store.getState()).toMatchObject({ identity: 'ready', tokenUser: { userId: 'u7', username: 'ana' }, profile: { userId: 'u7' } });
    bare.disposeAll();
  });

  it('asks for sign-in again to the same source and address when the session ended', async () => {
    frontOf().route = () => ({ status: 401, body: { error: 'invalid_token' } });
    const { app, tokens, bare } = appOn({ kind: 'server', id: 'ds_1', url: frontOf().url });
    await tokens.save('ds_1', { access_token: 'opaque', refresh_token: 'r' });
    await accountStoreOf(app).load();
    expect(app.ui.get().overlay).toEqual({ type: 'signIn', step: 'password', src: 'server', expired: true, sourceId: 'ds_1', origin: frontOf().url });
    bare.disposeAll();
  });

  it('is signed out on a server without accounts and sends nothing', async () => {
    const { app, tokens, bare } = appOn({ kind: 'server', id: 'ds_1', url: frontOf().url, accounts: false });
    await tokens.save('ds_1', { access_token: 'opaque', refresh_token: 'r' });
    const store = accountStoreOf(app);
    await store.loadIdentity();
    expect(store.getState().identity).toBe('signedOut');
    expect(frontOf().seen).toEqual([]);
    bare.disposeAll();
  });

  it('fails every request as unreachable for a server without an address', async () => {
    const { app, bare } = appOn({ kind: 'server', id: 'ds_9' });
    const store = accountStoreOf(app);
    await store.load();
    expect(store.getState()).toMatchObject({ sessions: { status: 'error' }, passkeys: { status: 'error' } });
    bare.disposeAll();
  });
});

describe('accountOriginOf', () => {
  it.each([
    ['a registered server', { kind: 'server', id: 'ds_a' }, 'https://tasks.example.com/team'],
    ['a server known only by its own URL', { kind: 'server', id: 'ds_b', url: 'http://192.168.1.5:8080' }, 'http://192.168.1.5:8080'],
    ['a server without any URL', { kind: 'server', id: 'ds_c' }, null],
    ['the online service', { kind: 'online', id: 'online' }, 'https://app.nivora.example'],
  ] as const)('%s', (_label, source, origin) => {
    const bare = bareApp();
    bare.platform.storage.write('nivora.pref.dataSources', [{ id: 'ds_a', kind: 'server', label: '', url: 'https://tasks.example.com/team' }]);
    expect(accountOriginOf(bare.platform.storage, source)).toBe(origin);
    bare.disposeAll();
  });
});
