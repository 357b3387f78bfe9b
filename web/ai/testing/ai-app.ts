// Test helper: the part of a window's app object the AI client reads, over
// in-memory device storage and secrets, the platform's own fetch, and a
// server source at the given address.
import { afterAll, beforeAll, beforeEach } from 'vitest';
import { startAiServer, type AiServer } from '../../../testing/ai-server';
import type { SourceRef } from '../../app/app';
import { memorySecrets } from '../../accounts/testing-secrets';
import { createTokenStore } from '../../accounts/token-store';
import { createHostFetch } from '../../net/host-fetch';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import type { AiApp } from '../ai-app';

export type TestAiApp = AiApp & { prefs: Record<string, unknown>; sync: string; saveTokens(sourceId: string, access: string): Promise<void> };

export function serverSource(url: string, patch: Partial<SourceRef> = {}): SourceRef {
  return { kind: 'server', id: 'srv_home', url, label: 'Home server', ...patch };
}

export function testAiApp(source: SourceRef, prefs: Record<string, unknown> = {}): TestAiApp {
  const { secrets } = memorySecrets();
  const clock = {
    now: () => new Date('2026-12-18T09:00:00.000Z'),
    setTimeout: (run: () => void, ms?: number) => globalThis.setTimeout(run, ms),
    clearTimeout: (handle: never) => globalThis.clearTimeout(handle),
  };
  const storage = createDeviceStorage(memoryWebStorage, () => {});
  const app: TestAiApp = {
    prefs: { language: 'en', aiProvider: 'cloud', aiConsentAt: null, ...prefs },
    sync: 'idle',
    // The account code reads only now() and the timeouts of the clock.
    platform: { secrets: { ...secrets, names: async () => [] }, clock: clock as unknown as AiApp['platform']['clock'], fetch: createHostFetch(), storage },
    source,
    settings: {
      get: () => app.prefs,
      set: (key, value) => void (app.prefs = { ...app.prefs, [key]: value }),
    },
    ui: { get: () => ({ sync: app.sync }) },
    async saveTokens(sourceId, access) {
      await createTokenStore({ secrets, clock }).save(sourceId, { access_token: access, refresh_token: `r-${access}`, expires_in: 3600 });
    },
  };
  return app;
}

/** One scripted AI server for the test file, its record and switches reset before each test. */
export function useAiServer(): () => AiServer {
  let server: AiServer | null = null;
  beforeAll(async () => {
    server = await startAiServer();
  });
  afterAll(() => server?.close());
  beforeEach(() => {
    if (!server) return;
    server.requests.length = 0;
    server.token = null;
    server.refreshes = true;
    server.refusesAll = false;
  });
  return () => {
    if (!server) throw new Error('the AI server is not running');
    return server;
  };
}
