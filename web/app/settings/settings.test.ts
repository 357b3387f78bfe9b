import { afterEach, describe, expect, it, vi } from 'vitest';
import { themes } from '../../../assets/theme/catalogue';
import { createDeviceStorage, type WebStorage } from '../../store/device-storage';
import { createBus, type BusChannel } from '../bridge/bus';
import { createSettings, type AppearanceValues } from './settings';
import { memoryWebStorage as sharedStorage } from '../../store/testing/memory-web-storage';

const messages = {
  'tasks.n': [{ one: '{n} task', other: '{n} tasks' }, { one: 'مهمة واحدة', two: 'مهمتان', few: '{n} مهام', many: '{n} مهمة', other: '{n} مهمة' }],
} as const;

const channels: BusChannel[] = [];
afterEach(() => {
  for (const c of channels.splice(0)) c.close();
});

function windowOn(backing: WebStorage, label: string, os: { scheme?: 'light' | 'dark'; locales?: string[] } = {}) {
  const channel = new BroadcastChannel('nivora');
  channels.push(channel);
  const applied: AppearanceValues[] = [];
  const report = vi.fn();
  const settings = createSettings({
    platform: {
      storage: createDeviceStorage(() => backing, () => {}),
      bus: createBus({ origin: label, channel, log: () => {} }),
      clock: { now: () => new Date(Date.UTC(2026, 0, 5)) },
      osPrefs: { locales: () => os.locales ?? ['en-US'], colorScheme: () => os.scheme ?? 'light', subscribe: () => () => {} },
    },
    themes,
    messages,
    applyRoot: (values) => applied.push(values),
    report,
  });
  return { settings, applied, report };
}

describe('settings service', () => {
  it('refuses an accent the theme lacks and writes nothing', () => {
    const { settings, report } = windowOn(sharedStorage(), 'main');
    settings.set('theme', 'brutal');
    expect(settings.appearance.setAccent('teal')).toEqual({ ok: false, key: 'accentByTheme', reason: 'invalid' });
    expect(settings.get().accentByTheme).toEqual({});
    expect(report).toHaveBeenCalledWith('[settings] refused invalid preference "accentByTheme"; nothing written');
  });

  it('toggles the mode from the system scheme, never on a dark-only theme', () => {
    const { settings } = windowOn(sharedStorage(), 'main', { scheme: 'dark' });
    expect(settings.appearance.toggleMode()).toMatchObject({ ok: true, keys: ['mode'] });
    expect(settings.get().mode).toBe('light');
    settings.appearance.setTheme('night');
    expect(settings.appearance.toggleMode()).toBeNull();
    expect(settings.get().mode).toBe('light');
  });

  it('rebuilds the language object for digits without reapplying the root, and both for language', () => {
    const { settings, applied } = windowOn(sharedStorage(), 'main');
    const rebuilt = vi.fn();
    settings.i18n.subscribe(rebuilt);
    const before = applied.length;
    settings.set('digits', 'arab');
    expect(rebuilt).toHaveBeenCalledTimes(1);
    expect(applied).toHaveLength(before);
    settings.set('language', 'ar');
    expect(rebuilt).toHaveBeenCalledTimes(2);
    expect(applied.at(-1)?.language).toBe('ar');
    expect(settings.i18n.get().tt('tasks.n', { n: 2 })).toBe('مهمتان');
  });

  it.each([
    [['ar_EG.UTF-8'], 'EG', 'ar'],
    [['zh-Hant-TW'], 'TW', 'en'],
    [['en'], 'US', 'en'],
  ])('reads the region and language of %j', (locales, region, language) => {
    const { settings } = windowOn(sharedStorage(), 'main', { locales });
    expect(settings.region()).toBe(region);
    expect(settings.get().language).toBe(language);
  });

  it('converges two windows over shared storage and a real channel', async () => {
    const backing = sharedStorage();
    const main = windowOn(backing, 'main');
    const capture = windowOn(backing, 'capture');
    const heard = new Promise((resolve) => capture.settings.prefs.subscribe((_p, keys, origin) => resolve([keys, origin])));
    main.settings.appearance.setDensity('compact');
    expect(await heard).toEqual([['density'], 'remote']);
    expect(capture.settings.get().density).toBe('compact');
    expect(capture.applied.at(-1)?.density).toBe('compact');
    main.settings.dispose();
    capture.settings.dispose();
  });

  it('reports an announcement without keys and reloads nothing', async () => {
    const { settings, report } = windowOn(sharedStorage(), 'main');
    const raw = new BroadcastChannel('nivora');
    channels.push(raw);
    const reported = new Promise((resolve) => report.mockImplementation(resolve));
    raw.postMessage({ event: 'settings:changed', payload: { keys: [], v: 1, from: 'capture' } });
    expect(await reported).toBe('[settings] ignored an invalid settings:changed payload');
    settings.dispose();
  });
});
