import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage, type WebStorage } from './device-storage';
import { preferenceRules, type ThemeInput } from './preference-rules';
import { createPreferenceStore } from './preference-store';

const testThemes: ThemeInput[] = [
  { id: 'simple', accents: ['teal', 'plum'], default: true },
  { id: 'brutal', accents: [] },
  { id: 'night', accents: [], darkOnly: true },
];

function memory(failWrites = () => false): WebStorage & { items: Map<string, string> } {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => {
      if (failWrites()) throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
      items.set(k, v);
    },
    removeItem: (k) => void items.delete(k),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
}

function setup(seed: Record<string, unknown> = {}, failWrites = () => false) {
  const backing = memory(failWrites);
  for (const [k, v] of Object.entries(seed)) backing.items.set(`nivora.pref.${k}`, JSON.stringify(v));
  const broadcast = vi.fn();
  const report = vi.fn();
  const prefs = createPreferenceStore({
    storage: createDeviceStorage(() => backing, () => {}),
    rules: preferenceRules({ themes: testThemes, osLocales: ['ar_EG.UTF-8'] }),
    broadcast,
    report,
  });
  const heard = vi.fn();
  prefs.subscribe(heard);
  return { backing, broadcast, report, prefs, heard };
}

describe('reading preferences', () => {
  it('falls back per key and drops accents a theme lacks', () => {
    const { prefs } = setup({ mode: 'loud', accentByTheme: { simple: 'plum', brutal: 'teal', gone: 'teal' }, focusLen: 121 });
    expect(prefs.get()).toMatchObject({ mode: 'system', accentByTheme: { simple: 'plum' }, focusLen: 25, language: 'ar', theme: 'simple' });
  });

  it('stops on an empty theme catalogue', () => {
    expect(() => preferenceRules({ themes: [], osLocales: [] })).toThrow('preferences: the theme catalogue is empty');
  });
});

describe('writing preferences', () => {
  it('writes nothing for an unchanged value', () => {
    const { backing, broadcast, prefs, heard } = setup({ mode: 'dark' });
    backing.items.clear();
    expect(prefs.set('mode', 'dark')).toEqual({ ok: true, keys: [], persisted: true });
    expect(backing.items.size).toBe(0);
    expect(heard).not.toHaveBeenCalled();
    expect(broadcast).not.toHaveBeenCalled();
  });

  it('refuses a whole batch with one invalid value', () => {
    const { prefs, report } = setup();
    expect(prefs.setMany({ mode: 'dark', density: 'roomy' })).toEqual({ ok: false, key: 'density', reason: 'invalid' });
    expect(prefs.get().mode).toBe('system');
    expect(report).toHaveBeenCalledWith('[settings] refused invalid preference "density"; nothing written');
    expect(prefs.set('volume', 3)).toEqual({ ok: false, key: 'volume', reason: 'unknown-key' });
  });

  it('writes a durable key even when unchanged', () => {
    const { backing, prefs } = setup({ language: 'ar' });
    backing.items.clear();
    expect(prefs.setMany({ language: 'ar' }, { durable: true })).toEqual({ ok: true, keys: [], persisted: true });
    expect(backing.items.get('nivora.pref.language')).toBe('"ar"');
  });

  it('keeps memory unchanged when a durable write fails', () => {
    const { prefs } = setup({}, () => true);
    expect(prefs.set('mode', 'dark', { durable: true })).toEqual({ ok: true, keys: [], persisted: false });
    expect(prefs.get().mode).toBe('system');
  });

  it('applies and announces a failed plain write, and persist retries it', () => {
    let full = true;
    const { backing, broadcast, prefs, heard } = setup({}, () => full);
    expect(prefs.set('mode', 'dark')).toEqual({ ok: true, keys: ['mode'], persisted: false });
    expect(heard).toHaveBeenCalledWith(expect.objectContaining({ mode: 'dark' }), ['mode'], 'local');
    expect(broadcast).toHaveBeenLastCalledWith(['mode']);
    full = false;
    expect(prefs.persist(['mode'])).toEqual({ ok: true, keys: ['mode'], persisted: true });
    expect(backing.items.get('nivora.pref.mode')).toBe('"dark"');
    expect(broadcast).toHaveBeenCalledTimes(2);
  });

  it('resets only resettable keys', () => {
    const seed = { mode: 'dark', 'onb.nextSteps': { task: true }, 'tour.progress': { a: 2 }, doneExpanded: { board: true }, notifPausedUntil: '2026-01-01T00:00:00Z' };
    const { backing, prefs } = setup(seed);
    expect(prefs.reset()).toEqual(['mode']);
    expect(backing.items.has('nivora.pref.mode')).toBe(false);
    expect([...backing.items.keys()].sort()).toEqual([
      'nivora.pref.doneExpanded', 'nivora.pref.notifPausedUntil', 'nivora.pref.onb.nextSteps', 'nivora.pref.tour.progress',
    ]);
  });
});

describe('reloading after another window changed storage', () => {
  it('reloads only known keys, calls listeners as remote and announces nothing', () => {
    const { backing, broadcast, prefs, heard } = setup();
    backing.items.set('nivora.pref.density', '"compact"');
    expect(prefs.reload(['volume', 'density', 'density'])).toEqual(['density']);
    expect(heard).toHaveBeenCalledWith(expect.objectContaining({ density: 'compact' }), ['density'], 'remote');
    expect(broadcast).not.toHaveBeenCalled();
    expect(prefs.store.getState().reapplying).toBe(false);
  });

  it('does not announce a change a listener makes during a reload', () => {
    const { backing, broadcast, prefs } = setup();
    prefs.subscribe((_p, keys, origin) => {
      if (origin === 'remote' && keys.includes('density')) prefs.set('reduceMotion', true);
    });
    backing.items.set('nivora.pref.density', '"compact"');
    prefs.reload(['density']);
    expect(prefs.get().reduceMotion).toBe(true);
    expect(broadcast).not.toHaveBeenCalled();
  });
});
