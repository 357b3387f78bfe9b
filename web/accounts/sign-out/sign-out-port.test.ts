import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { createDeviceStorage, type WebStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { takeSignedOutToast } from '../online/sign-out-notes';
import { memorySecrets } from '../testing-secrets';
import { signInSeeded, useAccountServer } from '../testing-server';
import { createTokenStore } from '../token-store';
import { signOutFlow } from './sign-out-flow';
import { signOutPortOf, type SignOutPlatform } from './sign-out-port';

const { server, front } = useAccountServer();

/** A main window's platform on the real fetch, with the host calls, bus and relaunch recorded. */
function platformOn(web: WebStorage = memoryWebStorage()) {
  const { secrets, values } = memorySecrets();
  const events: string[] = [];
  const journal = [{ id: 'j1', sourceId: 'ds_a1' }, { id: 'j2', sourceId: 'local' }];
  const platform: SignOutPlatform = {
    secrets,
    clock: { now: () => new Date(), setTimeout: () => 0 },
    fetch: globalThis.fetch,
    storage: createDeviceStorage(() => web, () => {}),
    bus: { emit: (event) => void events.push(`bus:${event}`) },
    lifecycle: { relaunch: () => void events.push('relaunch') },
    invoke: async (command, args) => void events.push(`${command} ${JSON.stringify(args)}`),
    journal: {
      list: async () => [...journal],
      remove: async (id) => (journal.splice(journal.findIndex((e) => e.id === id), 1), journal.length),
    },
  };
  return { platform, values, events, journal, tokens: createTokenStore({ secrets, clock: platform.clock }) };
}

const refreshAnswer = async (url: string, refreshToken: string) =>
  (await fetch(`${url}/api/auth/refresh`, {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ refresh_token: refreshToken }),
  })).status;

const serverSource = { kind: 'server' as const, id: 'ds_a1', label: 'Home', url: '' };

describe('signOutPortOf', () => {
  it('revokes the session at the server: its refresh token no longer refreshes', async () => {
    const answer = await signInSeeded(server().url);
    const { platform } = platformOn();
    const port = signOutPortOf({ platform, source: { ...serverSource, url: server().url }, origin: `${server().url}/` });
    await port.revoke(answer.refresh_token);
    expect(await refreshAnswer(server().url, answer.refresh_token)).toBe(401);
  });

  it('says the status when the server refuses the revoke', async () => {
    front().route = ({ path }) => (path === '/api/auth/logout' ? { status: 503 } : null);
    const { platform } = platformOn();
    const port = signOutPortOf({ platform, source: serverSource, origin: front().url });
    await expect(port.revoke('r')).rejects.toThrow('[sign-out] revoke answered 503');
  });

  it('keeps a copy: clears the tokens, revokes the session before the restart, and reloads every window on this device', async () => {
    const answer = await signInSeeded(server().url);
    const { platform, tokens, events } = platformOn();
    // The front passes the revoke on to the server and notes when the server has answered it.
    front().route = async ({ path, body }) => {
      if (path !== '/api/auth/logout') return null;
      const res = await fetch(`${server().url}${path}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
      events.push(`revoked ${res.status}`);
      return { status: res.status };
    };
    await tokens.save('ds_a1', answer);
    await tokens.setApiKey('ds_a1', 'k1');
    const port = signOutPortOf({ platform, source: { ...serverSource, url: front().url }, origin: front().url });
    await signOutFlow('keep', port);
    expect(await tokens.load('ds_a1')).toBeNull();
    expect(await tokens.apiKey('ds_a1')).toBe('k1');
    expect(platform.storage.read('nivora.pref.activeSourceId', z.string(), '')).toBe('local');
    expect(takeSignedOutToast(platform.storage)).toBe(true);
    expect(events).toEqual(['bus:app:reload', 'revoked 200', 'relaunch']);
    expect(await refreshAnswer(server().url, answer.refresh_token)).toBe(401);
  });

  it('removes the copy by the source id alone, with its failed writes, and forgets every credential of the source', async () => {
    const { platform, tokens, events, journal } = platformOn();
    await tokens.save('ds_a1', { access_token: 'a', refresh_token: 'r' });
    await tokens.setApiKey('ds_a1', 'k1');
    await signOutFlow('remove', signOutPortOf({ platform, source: serverSource, origin: front().url }));
    expect(await tokens.apiKey('ds_a1')).toBeNull();
    expect(events[0]).toBe('plugin:nivora-db|remove_replica {"sourceId":"ds_a1"}');
    expect(journal).toEqual([{ id: 'j2', sourceId: 'local' }]);
  });

  it('signs out when the failed-writes journal cannot be read after the copy is gone', async () => {
    const { platform, events } = platformOn();
    const unreadable = { ...platform, journal: { ...platform.journal, list: () => Promise.reject(new Error('invalid journal')) } };
    await signOutFlow('remove', signOutPortOf({ platform: unreadable, source: serverSource, origin: front().url }));
    expect(events.at(-1)).toBe('relaunch');
  });

  it('drops the binding of this device\'s store when it was the one syncing', async () => {
    const { platform, tokens } = platformOn();
    platform.storage.write('nivora.pref.localSyncTargetId', 'online');
    await tokens.save('online', { access_token: 'a', refresh_token: 'r' });
    await signOutFlow('keep', signOutPortOf({ platform, source: { kind: 'device', id: 'local' }, origin: front().url }));
    expect(platform.storage.read('nivora.pref.localSyncTargetId', z.string().nullable(), null)).toBeNull();
    expect(await tokens.load('online')).toBeNull();
  });

  it('refuses to go on when this device cannot be made the open source', async () => {
    const full: WebStorage = { ...memoryWebStorage(), setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } };
    const { platform, events } = platformOn(full);
    const port = signOutPortOf({ platform, source: serverSource, origin: front().url });
    await expect(port.openThisDevice()).rejects.toThrow(/^\[sign-out\] This device not opened: /);
    expect(events).toEqual([]);
  });
});
