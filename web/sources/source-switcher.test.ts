// The switcher over real device storage; the probe, sign-in and restart are fakes at their seams.
import { describe, expect, it } from 'vitest';
import { thisDeviceSource, type DataSource } from '../app/boot/startup-source';
import { createDeviceStorage, type WebStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import type { HealthProbe } from '../sync/server-health';
import { createSourceSwitcher, type SwitcherDeps } from './source-switcher';

const server: DataSource = { id: 'ds_k1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' };
const health = (auth: string): HealthProbe => ({ kind: 'response', status: 200, body: JSON.stringify({ service: 'nivora-server', auth }) });

function rig(over: Partial<SwitcherDeps> & { web?: WebStorage; answer?: () => Promise<HealthProbe> } = {}) {
  const web = over.web ?? memoryWebStorage();
  web.setItem('nivora.recentSearches.local', '["milk"]');
  const seen = { probes: 0, reloads: 0, reloadEvents: 0, signIns: 0 };
  const deps: SwitcherDeps = {
    storage: createDeviceStorage(() => web, () => {}),
    bus: { emit: () => void (seen.reloadEvents += 1) },
    current: () => thisDeviceSource,
    pendingCount: () => 4,
    probe: () => {
      seen.probes += 1;
      return (over.answer ?? (async () => health('public')))();
    },
    hasSession: async () => false,
    requiresSignIn: () => false,
    signIn: async () => {
      seen.signIns += 1;
      return false;
    },
    syncNow: async () => true,
    flushEditors: async () => {},
    drafts: async () => [{ surface: 'quickAdd', key: 'l1', text: 'buy milk' }, { surface: 'notes', key: 't1', text: '' }],
    reload: () => void (seen.reloads += 1),
    ...over,
  };
  return { web, seen, switcher: createSourceSwitcher(deps) };
}

describe('createSourceSwitcher', () => {
  it('opens a public server: saves the drafts with text, records it, tells the windows and restarts', async () => {
    const { web, seen, switcher } = rig();
    switcher.open(server);
    expect(switcher.get()).toMatchObject({ phase: 'confirm', pending: 0, target: server });
    await switcher.accept();
    expect(switcher.get().phase).toBe('reloading');
    expect(JSON.parse(web.getItem('nivora.switch.drafts') ?? 'null')).toEqual({ v: 1, from: 'local', to: 'ds_k1', drafts: [{ surface: 'quickAdd', key: 'l1', text: 'buy milk' }] });
    expect(JSON.parse(web.getItem('nivora.pref.activeSourceId') ?? 'null')).toBe('ds_k1');
    expect(web.getItem('nivora.recentSearches.local')).toBeNull();
    expect(seen).toEqual({ probes: 1, reloads: 1, reloadEvents: 1, signIns: 0 });
  });

  it('goes back to this device without a probe, and leaves the source already open closed', async () => {
    const { web, seen, switcher } = rig({ current: () => server });
    switcher.open(server);
    expect(switcher.get().phase).toBe('closed');
    switcher.open(thisDeviceSource);
    expect(switcher.get().pending).toBe(4);
    await switcher.accept();
    expect(JSON.parse(web.getItem('nivora.pref.activeSourceId') ?? 'null')).toBe('local');
    expect(seen.probes).toBe(0);
    expect(seen.reloads).toBe(1);
  });

  it('stays unreachable on a 503, and probes again on retry', async () => {
    let answer: HealthProbe = { kind: 'response', status: 503, body: '' };
    const { web, seen, switcher } = rig({ answer: async () => answer });
    switcher.open(server);
    await switcher.accept();
    expect(switcher.get()).toMatchObject({ phase: 'unreachable', probe: 'not-nivora' });
    expect(web.getItem('nivora.pref.activeSourceId')).toBeNull();
    answer = health('public');
    await switcher.retry();
    expect(seen.probes).toBe(2);
    expect(switcher.get().phase).toBe('reloading');
  });

  it('closes when the sign-in to an accounts server gives no tokens, writing nothing', async () => {
    const { web, seen, switcher } = rig({ answer: async () => health('accounts') });
    switcher.open(server);
    await switcher.accept();
    expect(seen.signIns).toBe(1);
    expect(switcher.get()).toMatchObject({ phase: 'closed', target: null });
    expect(web.getItem('nivora.pref.activeSourceId')).toBeNull();
  });

  it('ignores the late answer of a probe the person cancelled', async () => {
    let release: (p: HealthProbe) => void = () => {};
    const { web, switcher } = rig({ answer: () => new Promise((done) => { release = done; }) });
    switcher.open(server);
    const attempt = switcher.accept();
    expect(switcher.get().phase).toBe('checking');
    switcher.cancel();
    release(health('public'));
    await attempt;
    expect(switcher.get().phase).toBe('closed');
    expect(web.getItem('nivora.pref.activeSourceId')).toBeNull();
  });

  it('returns to confirm and leaves no drafts record when the active source cannot be written', async () => {
    const web = memoryWebStorage();
    const failing: WebStorage = Object.assign(Object.create(web) as WebStorage, {
      getItem: (k: string) => web.getItem(k),
      removeItem: (k: string) => web.removeItem(k),
      setItem: (k: string, v: string) => {
        if (k === 'nivora.pref.activeSourceId') throw new DOMException('full', 'QuotaExceededError');
        web.setItem(k, v);
      },
    });
    const { seen, switcher } = rig({ web: failing });
    switcher.open(server);
    await switcher.accept();
    expect(switcher.get()).toMatchObject({ phase: 'confirm', writeFailed: true });
    expect(web.getItem('nivora.switch.drafts')).toBeNull();
    expect(seen.reloads).toBe(0);
  });
});
