import { describe, expect, it } from 'vitest';
import { createTokenStore, secretPrefixOf } from './token-store';
import { memorySecrets } from './testing-secrets';

const NOW = 1_700_000_000_000;
const clock = { now: () => new Date(NOW) };
const answer = (access = 'a1', extra: { expires_in?: number } = {}) => ({ access_token: access, refresh_token: `r-${access}`, ...extra });

describe('createTokenStore', () => {
  it.each([
    ['online', 'source.online.'],
    ['a.b', 'source.a%2Eb.'],
    ['x/y z', 'source.x%2Fy%20z.'],
  ])('names the secrets of %s under %s', (id, prefix) => {
    expect(secretPrefixOf(id)).toBe(prefix);
  });

  // A missing or non-positive lifetime falls back to the default 15 minutes.
  it.each([[undefined, 900_000], [0, 900_000], [-5, 900_000], [120, 120_000]])('expires_in %s lives %d ms', async (expiresIn, ms) => {
    const { secrets, values } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('online', answer('a1', expiresIn === undefined ? {} : { expires_in: expiresIn }));
    expect(await store.load('online')).toEqual({ accessToken: 'a1', refreshToken: 'r-a1', expiresAt: NOW + ms });
    expect(JSON.parse(values.get('source.online.tokens') ?? '')).not.toHaveProperty('writer');
  });

  it('reads a stored value that does not count as no tokens', async () => {
    const { secrets, values } = memorySecrets();
    values.set('source.online.tokens', '{"accessToken":"a","refreshToken":"","expiresAt":1}');
    expect(await createTokenStore({ secrets, clock }).load('online')).toBeNull();
  });

  it('skips the write of a writer that is no longer live, and its release keeps', async () => {
    const { secrets, values } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('online', answer(), { token: 'w1', live: () => false });
    expect(values.has('source.online.tokens')).toBe(false);
    expect(await store.release('online', 'w1')).toBe('kept');
  });

  it('clears its own writer and keeps tokens another sign-in replaced', async () => {
    const { secrets, values } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('online', answer('mine'), { token: 'w1' });
    expect(await store.release('online', 'w1')).toBe('cleared');
    expect(values.has('source.online.tokens')).toBe(false);
    await store.save('online', answer('old'), { token: 'w2' });
    await store.save('online', answer('new'), { token: 'w3' });
    expect(await store.release('online', 'w2')).toBe('kept');
    expect((await store.load('online'))?.accessToken).toBe('new');
  });

  it('revokes a writer whose tokens cannot be read, and any window drops them later', async () => {
    const { secrets, values, control } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('s1', answer('late'), { token: 'w1' });
    control.unreadable.add('source.s1.tokens');
    expect(await store.release('s1', 'w1')).toBe('revoked');
    control.unreadable.clear();
    expect(JSON.parse(values.get('source.s1.revoked') ?? '')).toEqual(['w1']);
    const otherWindow = createTokenStore({ secrets: { ...secrets }, clock });
    expect(await otherWindow.load('s1')).toBeNull();
    expect(values.has('source.s1.tokens')).toBe(false);
    expect(values.has('source.s1.revoked')).toBe(false);
  });

  it('reports memoryOnly when the revoked list is not durable, and a durable save drops the list', async () => {
    const { secrets, values, control } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('s1', answer(), { token: 'w1' });
    control.unreadable.add('source.s1.tokens');
    control.durable = false;
    expect(await store.release('s1', 'w1')).toBe('memoryOnly');
    control.unreadable.clear();
    control.durable = true;
    values.set('source.s1.revoked', '["w0"]');
    await store.save('s1', answer('fresh'));
    expect(values.has('source.s1.revoked')).toBe(false);
  });

  it('runs the operations of one source in call order', async () => {
    const { secrets } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    const saving = store.save('online', answer('a'));
    const clearing = store.clear('online');
    const loading = store.load('online');
    await Promise.all([saving, clearing]);
    expect(await loading).toBeNull();
  });

  it('forgets every secret of a source and only that source', async () => {
    const { secrets, values } = memorySecrets();
    const store = createTokenStore({ secrets, clock });
    await store.save('a', answer());
    await store.setApiKey('a', 'k');
    await store.save('ab', answer());
    await store.forget('a');
    expect([...values.keys()]).toEqual(['source.ab.tokens']);
  });
});
