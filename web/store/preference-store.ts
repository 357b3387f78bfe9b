// The window's preference store: every preference checked by its rule,
// written to device storage, applied in memory and announced to the other
// windows, which re-read the named keys from storage.
import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { DeviceStorage } from './device-storage';
import {
  isPreferenceKey, prefStorageKey, preferenceKeys, resettablePreferenceKeys,
  type PreferenceKey, type PreferenceRule, type Prefs,
} from './preference-rules';

export type PreferenceWriteResult =
  | { readonly ok: true; readonly keys: readonly PreferenceKey[]; readonly persisted: boolean }
  | { readonly ok: false; readonly key: string; readonly reason: 'unknown-key' | 'invalid' };

export type PreferenceListener = (prefs: Prefs, keys: readonly PreferenceKey[], origin: 'local' | 'remote') => void;
export type PreferenceState = { readonly prefs: Prefs; readonly reapplying: boolean };
export type WriteOptions = { readonly durable?: boolean };

type Options = {
  readonly storage: DeviceStorage;
  readonly rules: Readonly<Record<PreferenceKey, PreferenceRule>>;
  readonly broadcast: (keys: readonly PreferenceKey[]) => void;
  readonly report?: (message: string, detail?: unknown) => void;
};

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);
const inKeyOrder = (keys: Iterable<string>): PreferenceKey[] => {
  const set = new Set(keys);
  return preferenceKeys.filter((k) => set.has(k));
};

function schemaOf(rule: PreferenceRule) {
  return z.unknown().transform((value, ctx) => {
    const checked = rule.check(value);
    if (!checked.ok) {
      ctx.addIssue({ code: z.ZodIssueCode.custom, message: 'invalid preference' });
      return z.NEVER;
    }
    return checked.value;
  });
}

export function createPreferenceStore({ storage, rules, broadcast, report = (m, d) => console.error(m, d ?? '') }: Options) {
  const read = (key: PreferenceKey) => storage.read(prefStorageKey(key), schemaOf(rules[key]), rules[key].fallback);
  const initial = Object.fromEntries(preferenceKeys.map((k) => [k, read(k)])) as Prefs;
  const store: StoreApi<PreferenceState> = createStore<PreferenceState>(() => ({ prefs: initial, reapplying: false }));
  const listeners = new Set<PreferenceListener>();
  const get = () => store.getState().prefs;

  function apply(values: Partial<Record<PreferenceKey, unknown>>, origin: 'local' | 'remote'): PreferenceKey[] {
    const current = get();
    const changed = inKeyOrder(Object.keys(values)).filter((k) => !same(values[k], current[k]));
    if (changed.length === 0) return changed;
    const prefs = { ...current, ...Object.fromEntries(changed.map((k) => [k, values[k]])) } as Prefs;
    store.setState({ prefs });
    for (const listener of [...listeners]) {
      try {
        listener(prefs, changed, origin);
      } catch (error) {
        report('[settings] a preference listener failed', error);
      }
    }
    if (!store.getState().reapplying) broadcast(changed);
    return changed;
  }

  function setMany(values: Readonly<Record<string, unknown>>, options: WriteOptions = {}): PreferenceWriteResult {
    const checked: Partial<Record<PreferenceKey, unknown>> = {};
    for (const [key, value] of Object.entries(values)) {
      const reason = !isPreferenceKey(key) ? 'unknown-key' : rules[key].check(value).ok ? null : 'invalid';
      if (reason !== null) {
        report(`[settings] refused ${reason} preference "${key}"; nothing written`);
        return { ok: false, key, reason };
      }
      const result = rules[key as PreferenceKey].check(value);
      if (result.ok) checked[key as PreferenceKey] = result.value;
    }
    const current = get();
    let persisted = true;
    for (const key of inKeyOrder(Object.keys(checked))) {
      if (!options.durable && same(checked[key], current[key])) continue;
      if (!storage.write(prefStorageKey(key), checked[key]).ok) persisted = false;
    }
    // A durable write that failed leaves this window as it was.
    if (options.durable && !persisted) return { ok: true, keys: [], persisted: false };
    return { ok: true, keys: apply(checked, 'local'), persisted };
  }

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
