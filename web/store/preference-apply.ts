// The preference store's private record and its two steps: checking and
// writing values to device storage, and applying them in memory for listeners.
import { z } from 'zod';
import type { StoreApi } from 'zustand/vanilla';
import type { DeviceStorage } from './device-storage';
import {
  isPreferenceKey, prefStorageKey, preferenceKeys,
  type PreferenceKey, type PreferenceRule, type Prefs,
} from './preference-rules';
import type { PreferenceListener, PreferenceState, PreferenceWriteResult, WriteOptions } from './preference-types';

export interface PreferenceCore {
  readonly storage: DeviceStorage;
  readonly rules: Readonly<Record<PreferenceKey, PreferenceRule>>;
  readonly broadcast: (keys: readonly PreferenceKey[]) => void;
  readonly report: (message: string, detail?: unknown) => void;
  readonly store: StoreApi<PreferenceState>;
  readonly listeners: Set<PreferenceListener>;
}

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);
export const inKeyOrder = (keys: Iterable<string>): PreferenceKey[] => {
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

/** The stored value of a preference, or its fallback when missing or invalid. */
export function readPreference(
  storage: DeviceStorage,
  rules: Readonly<Record<PreferenceKey, PreferenceRule>>,
  key: PreferenceKey,
) {
  return storage.read(prefStorageKey(key), schemaOf(rules[key]), rules[key].fallback);
}

/** Sets the changed values in memory, tells listeners, and announces local changes; returns the changed keys. */
export function applyPreferences(
  core: PreferenceCore,
  values: Partial<Record<PreferenceKey, unknown>>,
  origin: 'local' | 'remote',
): PreferenceKey[] {
  const { store } = core;
  const current = store.getState().prefs;
  const changed = inKeyOrder(Object.keys(values)).filter((k) => !same(values[k], current[k]));
  if (changed.length === 0) return changed;
  const prefs = { ...current, ...Object.fromEntries(changed.map((k) => [k, values[k]])) } as Prefs;
  store.setState({ prefs });
  for (const listener of [...core.listeners]) {
    try {
      listener(prefs, changed, origin);
    } catch (error) {
      core.report('[settings] a preference listener failed', error);
    }
  }
  if (!store.getState().reapplying) core.broadcast(changed);
  return changed;
}

/** Checks every value first, so one bad value writes nothing; then writes and applies them. */
export function writePreferences(
  core: PreferenceCore,
  values: Readonly<Record<string, unknown>>,
  options: WriteOptions = {},
): PreferenceWriteResult {
  const { rules, storage } = core;
  const checked: Partial<Record<PreferenceKey, unknown>> = {};
  for (const [key, value] of Object.entries(values)) {
    const reason = !isPreferenceKey(key) ? 'unknown-key' : rules[key].check(value).ok ? null : 'invalid';
    if (reason !== null) {
      core.report(`[settings] refused ${reason} preference "${key}"; nothing written`);
      return { ok: false, key, reason };
    }
    const result = rules[key as PreferenceKey].check(value);
    if (result.ok) checked[key as PreferenceKey] = result.value;
  }
  const current = core.store.getState().prefs;
  let persisted = true;
  for (const key of inKeyOrder(Object.keys(checked))) {
    if (!options.durable && same(checked[key], current[key])) continue;
    if (!storage.write(prefStorageKey(key), checked[key]).ok) persisted = false;
  }
  // A durable write that failed leaves this window as it was.
  if (options.durable && !persisted) return { ok: true, keys: [], persisted: false };
  return { ok: true, keys: applyPreferences(core, checked, 'local'), persisted };
}
