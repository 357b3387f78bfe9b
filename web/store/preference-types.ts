// The preference store's write results, listeners, state and write options.
import type { PreferenceKey, Prefs } from './preference-rules';

export type PreferenceWriteResult =
  | { readonly ok: true; readonly keys: readonly PreferenceKey[]; readonly persisted: boolean }
  | { readonly ok: false; readonly key: string; readonly reason: 'unknown-key' | 'invalid' };

export type PreferenceListener = (prefs: Prefs, keys: readonly PreferenceKey[], origin: 'local' | 'remote') => void;
export type PreferenceState = { readonly prefs: Prefs; readonly reapplying: boolean };
export type WriteOptions = { readonly durable?: boolean };
