// Changing a server's address over real device storage and the real token
// store; the health probe answers at the network seam.
import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { memorySecrets } from '../../accounts/testing-secrets';
import { createTokenStore } from '../../accounts/token-store';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { createServerAddressEntry } from '../server-address-entry';
import { createEditServerAddressFlow } from './edit-server-address-flow';
import type { FlowApp } from './flow-app';
import type { RemoveServerFlow } from './remove-server-flow';

const server = { id: 'ds_a1', kind: 'server' as const, label: 'Office', url: 'https://a.example' };
const healthy = async () => ({ kind: 'response' as const, status: 200, body: JSON.stringify({ service: 'nivora-server', auth: 'accounts' }) });

async function rig(address: string) {
  const web = memoryWebStorage();
  web.setItem('nivora.pref.dataSources', JSON.stringify([server]));
  const storage = createDeviceStorage(() => web, () => {});
  const { secrets } = memorySecrets();
  const clock = { now: () => new Date('2026-03-01T10:00:00Z') };
  const tokens = createTokenStore({ secrets, clock });
  await tokens.save(server.id, { access_token: 'a', refresh_token: 'r' });
  const app = { platform: { storage, secrets, clock }, source: { kind: 'device', id: 'local' } } as unknown as FlowApp;
  const counts: RemoveServerFlow = { canSync: false, check: async () => ({ pending: 0, uncertain: false }), syncFirst: async () => ({ pending: 0, uncertain: false }), remove: async () => false };
  const entry = createServerAddressEntry({ storage, now: () => 0, probe: healthy }, { id: server.id, name: server.label, address: server.url });
  entry.setAddress(address);
  await entry.test();
  const flow = createEditServerAddressFlow(app, server, counts);
  const stored = () => storage.read('nivora.pref.dataSources', z.array(z.object({ url: z.string() })), [])[0]?.url;
  const flagged = () => storage.read('nivora.source.addressSignIn.ds_a1', z.boolean(), false);
  return { entry, flow, tokens, stored, flagged };
}

describe('editServerAddressFlow', () => {
  it('saves nothing for another origin without a fresh count', async () => {
    const { entry, flow, tokens, stored, flagged } = await rig('https://b.example');
    expect(await flow.save(entry)).toBeNull();
    expect(stored()).toBe('https://a.example');
    expect(flagged()).toBe(false);
    expect(await tokens.load(server.id)).not.toBeNull();
  });

  it('with a fresh count, moves the address, asks for a sign-in there and forgets the tokens', async () => {
    const { entry, flow, tokens, stored, flagged } = await rig('https://b.example');
    await flow.check();
    expect(await flow.save(entry)).toMatchObject({ ok: true });
    expect(stored()).toBe('https://b.example');
    expect(flagged()).toBe(true);
    expect(await tokens.load(server.id)).toBeNull();
    // The count is spent: a second move needs a new one.
    expect(await flow.save(entry)).toBeNull();
  });

  it('keeps the sign-in for a new path at the same origin, without a count', async () => {
    const { entry, flow, tokens, stored, flagged } = await rig('https://a.example/nivora');
    expect(await flow.save(entry)).toMatchObject({ ok: true });
    expect(stored()).toBe('https://a.example/nivora');
    expect(flagged()).toBe(false);
    expect(await tokens.load(server.id)).not.toBeNull();
  });
});
