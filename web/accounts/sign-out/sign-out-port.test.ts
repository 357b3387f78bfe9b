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
import { registerReplicaHooks } from '../../sync/engine/replica-hooks';

const { server, front } = useAccountServer();

/** A main window's platform on the real fetch, with the bus and relaunch recorded. */
function platformOn(web: WebStorage = memoryWebStorage()) {
  const { secrets, values } = memorySecrets();
  const events: string[] = [];
  const platform: SignOutPlatform = {
    secrets,
    clock: { now: () => new Date(), setTimeout: () => 0 },
    fetch: globalThis.fetch,
    storage: createDeviceStorage(() => web, () => {}),
    bus: { emit: (event) => void events.push(`bus:${event}`) },
    lifecycle: { relaunch: () => void events.push('relaunch') },
  };
  return { platform, values, events, tokens: createTokenStore({ secrets, clock: platform.clock }) };
}

/** The sync lifecycle's hooks of a source as the port sees them, recording what it asks of them. */
function recordingHooks(platform: SignOutPlatform, sourceId: string, credentialSourceId = sourceId, origin = '') {
  const calls: string[] = [];
  const record = (name: string) => async () => void calls.push(`${name} ${sourceId}`);
  registerReplicaHooks(platform.storage, sourceId, {
    origin, credentialSourceId, stopTransport: record('stopTransport'), keepCopy: record('keepCopy'), removeCopy: record('removeCopy'),
    reset: async () => true,
  });
  return calls;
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
    // The revoke goes to the address the source syncs with, which its hooks tell.
    const calls = recordingHooks(platform, 'ds_a1', 'ds_a1', front().url);
    const port = signOutPortOf({ platform, source: { ...serverSource, url: front().url }, origin: 'http://127.0.0.1:9' });
    await signOutFlow('keep', port);
    expect(calls).toEqual(['keepCopy ds_a1']);
    expect(await tokens.load('ds_a1')).toBeNull();
    expect(await tokens.apiKey('ds_a1')).toBe('k1');
    expect(platform.storage.read('nivora.pref.activeSourceId', z.string(), '')).toBe('local');
    expect(takeSignedOutToast(platform.storage)).toBe(true);
    expect(events).toEqual(['bus:app:reload', 'revoked 200', 'relaunch']);
    expect(await refreshAnswer(server().url, answer.refresh_token)).toBe(401);
  });

  it('removes the copy through the source\'s hooks and forgets every credential of the source', async () => {
    const { platform, tokens, events } = platformOn();
    await tokens.save('ds_a1', { access_token: 'a', refresh_token: 'r' });
    await tokens.setApiKey('ds_a1', 'k1');
    const calls = recordingHooks(platform, 'ds_a1');
    await signOutFlow('remove', signOutPortOf({ platform, source: serverSource, origin: front().url }));
    expect(calls).toEqual(['removeCopy ds_a1']);
    expect(await tokens.apiKey('ds_a1')).toBeNull();
    expect(events.at(-1)).toBe('relaunch');
  });

  // Without a syncing lifecycle nothing may touch the copy, so the sign-out stops before any credential goes.
  it.each([
    ['keep', 'replica copy unavailable'],
    ['remove', 'replica removal unavailable'],
  ] as const)('refuses to %s a copy that has no hooks', async (choice, message) => {
    const { platform, tokens, events } = platformOn();
    await tokens.save('ds_a1', { access_token: 'a', refresh_token: 'r' });
    await expect(signOutFlow(choice, signOutPortOf({ platform, source: serverSource, origin: front().url }))).rejects.toThrow(message);
    expect(await tokens.load('ds_a1')).not.toBeNull();
    expect(events).toEqual([]);
  });

  it('drops the binding of this device\'s store when it was the one syncing', async () => {
    const { platform, tokens } = platformOn();
    platform.storage.write('nivora.pref.localSyncTargetId', 'online');
    await tokens.save('online', { access_token: 'a', refresh_token: 'r' });
    const calls = recordingHooks(platform, 'local', 'online');
    await signOutFlow('keep', signOutPortOf({ platform, source: { kind: 'device', id: 'local' }, origin: front().url }));
    expect(calls).toEqual(['keepCopy local']);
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
