// The window's preference store: every preference checked by its rule,
// written to device storage, applied in memory and announced to the other
// windows, which re-read the named keys from storage.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { DeviceStorage } from './device-storage';
import { applyPreferences, inKeyOrder, readPreference, writePreferences, type PreferenceCore } from './preference-apply';
import {
  prefStorageKey, preferenceKeys, resettablePreferenceKeys,
  type PreferenceKey, type PreferenceRule, type Prefs,
} from './preference-rules';
import type { PreferenceListener, PreferenceState, PreferenceWriteResult, WriteOptions } from './preference-types';
export type { PreferenceListener, PreferenceState, PreferenceWriteResult, WriteOptions } from './preference-types';

type Options = {
  readonly storage: DeviceStorage;
  readonly rules: Readonly<Record<PreferenceKey, PreferenceRule>>;
  readonly broadcast: (keys: readonly PreferenceKey[]) => void;
  readonly report?: (message: string, detail?: unknown) => void;
};

export function createPreferenceStore({ storage, rules, broadcast, report = (m, d) => console.error(m, d ?? '') }: Options) {
  const read = (key: PreferenceKey) => readPreference(storage, rules, key);
  const initial = Object.fromEntries(preferenceKeys.map((k) => [k, read(k)])) as Prefs;
  const store: StoreApi<PreferenceState> = createStore<PreferenceState>(() => ({ prefs: initial, reapplying: false }));
  const core: PreferenceCore = { storage, rules, broadcast, report, store, listeners: new Set() };
  const { listeners } = core;
  const get = () => store.getState().prefs;
  const apply = (values: Partial<Record<PreferenceKey, unknown>>, origin: 'local' | 'remote') => applyPreferences(core, values, origin);
  const setMany = (values: Readonly<Record<string, unknown>>, options: WriteOptions = {}): PreferenceWriteResult =>
    writePreferences(core, values, options);

  return {
    store,
    get,
    set: (key: string, value: unknown, options?: WriteOptions) => setMany({ [key]: value }, options),
    setMany,
    persist(keys: readonly PreferenceKey[]) {
      const prefs = get();
      let persisted = true;
      for (const key of keys) if (!storage.write(prefStorageKey(key), prefs[key]).ok) persisted = false;
      if (persisted && keys.length > 0) {
        store.setState({ prefs: { ...prefs } });
        broadcast(keys);
      }
      return { ok: true as const, keys, persisted };
    },
    reset(keys: readonly PreferenceKey[] = resettablePreferenceKeys): PreferenceKey[] {
      const defaults: Partial<Record<PreferenceKey, unknown>> = {};
      for (const key of keys) {
        if (!resettablePreferenceKeys.includes(key)) continue;
        storage.remove(prefStorageKey(key));
        defaults[key] = rules[key].fallback;
      }
      return apply(defaults, 'local');
    },
    reload(keys: readonly string[]): PreferenceKey[] {
      const values = Object.fromEntries(inKeyOrder(keys).map((k) => [k, read(k)]));
      store.setState({ reapplying: true });
      try {
        return apply(values, 'remote');
      } finally {
        store.setState({ reapplying: false });
      }
    },
    subscribe(listener: PreferenceListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export type PreferenceStore = ReturnType<typeof createPreferenceStore>;
