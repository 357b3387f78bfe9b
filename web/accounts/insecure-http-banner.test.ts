import { describe, expect, it } from 'vitest';
import type { SourceRef } from '../app/app';
import { bareApp } from '../app/testing/bare-app';
import { mountInsecureHttpBanner, readDismissedOrigins } from './insecure-http-banner';

function windowOn(source: SourceRef, stored: Record<string, unknown> = {}) {
  const app = bareApp('main', { source });
  for (const [key, value] of Object.entries(stored)) app.platform.storage.write(key, value);
  const banner = () => app.feedback.store.getState().banners.find((b) => b.kind === 'insecureHttp') ?? null;
  return { app, banner };
}

const server = (url: string): SourceRef => ({ kind: 'server', id: 'ds_p1', label: 'Office', url });

describe('mountInsecureHttpBanner', () => {
  it.each([
    ['a plain-HTTP server on the network', server('http://192.168.1.5:8080/nivora'), {}, true],
    ['an HTTPS server', server('https://tasks.example.org'), {}, false],
    ['a plain-HTTP server on this machine', server('http://127.0.0.1:8080'), {}, false],
    ['this device syncing with a plain-HTTP server', { kind: 'device', id: 'local' } as SourceRef,
      { 'nivora.pref.localSyncTargetId': 'ds_p1', 'nivora.pref.dataSources': [{ id: 'ds_p1', kind: 'server', label: '', url: 'http://10.0.0.2' }] }, true],
    ['this device on its own', { kind: 'device', id: 'local' } as SourceRef, {}, false],
  ] as const)('%s: shown %s', (_label, source, stored, shown) => {
    const { app, banner } = windowOn(source, stored);
    const stop = mountInsecureHttpBanner(app);
    expect(banner() !== null).toBe(shown);
    stop();
    expect(banner()).toBeNull();
    app.disposeAll();
  });

  it('stays away once dismissed for that server', () => {
    const { app, banner } = windowOn(server('http://192.168.1.5:8080'));
    mountInsecureHttpBanner(app);
    banner()?.action?.run();
    expect(banner()).toBeNull();
    expect(readDismissedOrigins(app.platform.storage)).toEqual(['http://192.168.1.5:8080']);
    mountInsecureHttpBanner(app);
    expect(banner()).toBeNull();
    app.disposeAll();
  });

  it('keeps the last 50 of 51 dismissed servers, newest last', () => {
    const { app, banner } = windowOn(server('http://10.0.1.0'));
    // The registered entry's address moves to each server in turn.
    for (let i = 0; i <= 50; i += 1) {
      app.platform.storage.write('nivora.pref.dataSources', [{ id: 'ds_p1', kind: 'server', label: '', url: `http://10.0.1.${i}` }]);
      mountInsecureHttpBanner(app);
      banner()?.action?.run();
    }
    const kept = readDismissedOrigins(app.platform.storage);
    expect(kept).toHaveLength(50);
    expect(kept[0]).toBe('http://10.0.1.1');
    expect(kept.at(-1)).toBe('http://10.0.1.50');
    app.disposeAll();
  });
});
