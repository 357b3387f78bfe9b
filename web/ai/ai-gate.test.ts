// The provider choice, the request gate with consent kept per origin, and the
// cloud service's states, against the scripted loopback AI server.
import { beforeEach, describe, expect, it } from 'vitest';
import type { AiServer } from '../../testing/ai-server';
import { accountHttpClient } from '../accounts/account-http';
import { createHostFetch } from '../net/host-fetch';
import { aiAvailability, currentAiProvider } from './ai-choice';
import { aiConsentFor, recordAiConsent, writeAiConsentOrigin } from './ai-consent';
import { demoAiProvider } from './ai-demo';
import { AiCloudError, aiQuotaTime } from './ai-errors';
import { aiProviderMeta, aiRequestGate } from './ai-provider-meta';
import { cloudAiService } from './ai-service';
import { serverSource, testAiApp, useAiServer } from './testing/ai-app';

const aiServer = useAiServer();
let server: AiServer;
beforeEach(() => {
  server = aiServer();
});

const copy = { tt: (key: string) => key, all: () => [] };
const available = { ...aiProviderMeta.cloud, availability: 'available' as const };

describe('the request gate', () => {
  // First match wins: availability, then consent, then the network.
  it.each([
    ['a provider that is not available', aiProviderMeta.local, null, true, 'unavailable'],
    ['cloud without consent, offline', available, null, false, 'consent'],
    ['cloud with consent, offline', available, '2026-12-01T00:00:00.000Z', false, 'offline'],
    ['cloud with consent, online', available, '2026-12-01T00:00:00.000Z', true, 'send'],
    ['the demo offline and without consent', aiProviderMeta.demo, null, false, 'send'],
  ] as const)('answers %s', (_label, meta, consentAt, online, gate) => {
    expect(aiRequestGate(meta, consentAt, online)).toBe(gate);
  });
});

describe('the provider choice', () => {
  it.each([
    ['off', 'off', null],
    ['demo', 'demo', { provider: demoAiProvider, availability: 'available' }],
    ['on-device', 'local', { provider: null, availability: 'coming-soon' }],
    ['cloud before any service was built', 'cloud', { provider: null, availability: 'not-configured' }],
  ])('answers %s', (_label, aiProvider, expected) => {
    const choice = currentAiProvider(testAiApp(serverSource(server.url), { aiProvider }));
    expect(choice && { provider: choice.provider, availability: choice.meta.availability }).toEqual(expected);
  });

  it('gives the cloud provider under the source name once the status says available', async () => {
    const app = testAiApp(serverSource(server.url));
    await cloudAiService(app).refresh();
    const choice = currentAiProvider(app);
    expect(choice?.provider).not.toBeNull();
    expect(choice?.meta).toMatchObject({ availability: 'available', name: { text: 'Home server' } });
  });
});

describe('consent per origin', () => {
  it('asks again for a server other than the one consent was given for', async () => {
    const first = testAiApp(serverSource(server.url));
    await cloudAiService(first).refresh();
    const meta = currentAiProvider(first)?.meta ?? aiProviderMeta.cloud;
    expect(aiAvailability(first, meta)).toBe('consent');
    recordAiConsent(first);
    expect(aiAvailability(first, meta)).toBe('send');
    const other = { ...first, source: serverSource('http://127.0.0.1:9') };
    expect(aiConsentFor(other)).toBeNull();
    expect(aiAvailability(other, meta)).toBe('consent');
  });

  it('asks once more for a consent recorded without its origin, and forgets a cleared one', () => {
    const app = testAiApp(serverSource(server.url), { aiConsentAt: '2026-11-01T00:00:00.000Z' });
    expect(aiConsentFor(app)).toBeNull();
    recordAiConsent(app);
    expect(aiConsentFor(app)).toBe('2026-12-18T09:00:00.000Z');
    writeAiConsentOrigin(app, false);
    expect(aiConsentFor(app)).toBeNull();
  });

  it('holds requests while the window is offline', () => {
    const app = testAiApp(serverSource(server.url));
    recordAiConsent(app);
    app.sync = 'offline';
    expect(aiAvailability(app, available)).toBe('offline');
  });
});

describe('the cloud service', () => {
  it('never asks a server without accounts', async () => {
    const service = cloudAiService(testAiApp(serverSource(server.url, { accounts: false })));
    await service.refresh();
    expect(service.get().availability).toBe('needsSource');
    expect(server.requests).toEqual([]);
  });

  it('marks a spent quota and keeps the provider', async () => {
    const service = cloudAiService(testAiApp(serverSource(server.url)));
    server.answer('/api/ai/status', { body: { available: true, limit: 10, used: 10, resetsAt: '2026-12-19T00:00:00Z' } });
    await service.refresh();
    expect(service.get()).toMatchObject({ availability: 'available', quotaResetsAt: '2026-12-19T00:00:00Z' });
    expect(service.provider()).not.toBeNull();
  });

  it('follows the answers: a quota failure marks, a success clears, an unavailable answer removes the provider', async () => {
    const service = cloudAiService(testAiApp(serverSource(server.url)));
    await service.refresh();
    const provider = service.provider();
    const ask = () => provider?.summarize?.({ scope: null, doneThisWeek: 0, overdue: 0, tasks: [] }, { copy }).catch((e: unknown) => e);
    server.answer('/api/ai/summary', { status: 429, body: { error: 'ai_quota', resetsAt: 'soon' } });
    expect(await ask()).toBeInstanceOf(AiCloudError);
    expect(service.get().quotaResetsAt).toBe('soon');
    await ask();
    expect(service.get().quotaResetsAt).toBeNull();
    server.answer('/api/ai/summary', { status: 400, body: { error: 'ai_unavailable' } });
    await ask();
    expect([service.get().availability, service.provider()]).toEqual(['unavailable', null]);
  });

  it('asks the online account for this device only while it holds online tokens', async () => {
    const app = testAiApp({ kind: 'device', id: 'device' });
    const request = accountHttpClient({ origin: server.url, token: async () => null, fetchFn: createHostFetch() });
    const service = cloudAiService(app, { viaOnline: true, request });
    await service.refresh();
    expect(service.get()).toEqual({ availability: 'needsSource', sourceName: null, quotaResetsAt: null });
    await app.saveTokens('online', 'a1');
    await service.refresh();
    expect(service.get()).toEqual({ availability: 'available', sourceName: { key: 'app.online' }, quotaResetsAt: null });
  });
});

describe('the quota time', () => {
  it.each([
    ['an instant', '2026-12-19T00:00:00.000Z', 'T'],
    ['no instant', 'soon', ''],
    ['a date alone', '2026-12-19', ''],
    ['none', null, ''],
  ])('shows %s', (_label, resetsAt, shown) => {
    expect(aiQuotaTime(resetsAt, () => 'T')).toBe(shown);
  });
});
