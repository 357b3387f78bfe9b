// Ends onboarding: sets up the device store (its first list and marker), seeds
// the sample when asked, then writes and persists the chosen preferences.
import { initDeviceStore } from '../commands/families/store-setup';
import type { IdGenerator } from '../core/ids';
import type { List } from '../core/records/records';
import type { PreferenceWriteResult } from '../store/preference-store';
import type { PreferenceKey } from '../store/preference-rules';
import type { WriteOp } from '../store/write/ops';
import type { OnboardingChoices, OnboardingDefaults, OnboardingLocation, OnboardingResult } from './onboarding-model';

export type FirstRunState = { readonly marker: string | null; readonly source: 'device' | 'synced'; readonly lists: readonly List[] };

export type FirstRunStore = {
  read(): Promise<FirstRunState>;
  apply(writes: readonly WriteOp[], now: string): Promise<unknown>;
};

export type FinisherDeps = {
  readonly settings: {
    setMany(values: Readonly<Record<string, unknown>>): PreferenceWriteResult;
    persist(keys: readonly PreferenceKey[]): { readonly persisted: boolean };
  };
  readonly store: FirstRunStore | null;
  /** The first list's title, in the device language. */
  readonly defaultListTitle: string;
  readonly clock: () => Date;
  readonly ids: IdGenerator;
  /** Seeds the sample data; null where the window has no store. */
  readonly seed: (() => Promise<unknown>) | null;
};

const PREF_KEYS: readonly PreferenceKey[] = ['language', 'theme', 'mode', 'density', 'digits'];

export function createOnboardingFinisher(deps: FinisherDeps) {
  async function setUpStore(): Promise<boolean | null> {
    if (!deps.store) return false;
    try {
      const state = await deps.store.read();
      const now = deps.clock().toISOString();
      const writes = initDeviceStore(state, { title: deps.defaultListTitle }, now, deps.ids);
      if (writes.length > 0) await deps.store.apply(writes, now);
      return writes.some((w) => w.kind === 'list.insert');
    } catch {
      return null;
    }
  }

  async function seedSample(): Promise<boolean> {
    if (!deps.seed) return false;
    try {
      await deps.seed();
      return true;
    } catch {
      return false;
    }
  }

  function writePreferences(choices: OnboardingChoices): boolean {
    const written = deps.settings.setMany({ language: choices.language, theme: choices.theme, mode: choices.mode, density: 'comfortable', digits: 'latn' });
    if (!written.ok || !written.persisted) return false;
    // Written again even when unchanged, so that their storage keys exist.
    return deps.settings.persist(PREF_KEYS).persisted;
  }

  async function finish(choices: OnboardingChoices): Promise<OnboardingResult> {
    const createdDefaultList = choices.location === 'device' ? await setUpStore() : false;
    if (createdDefaultList === null) return { ok: false, reason: 'store' };
    const sampleSeeded = choices.start === 'sample';
    if (sampleSeeded && !(await seedSample())) return { ok: false, reason: 'sample' };
    if (!writePreferences(choices)) return { ok: false, reason: 'preferences' };
    return { ok: true, createdDefaultList, sampleSeeded, location: choices.location };
  }

  return {
    finish,
    skip: (defaults: OnboardingDefaults, location: OnboardingLocation) =>
      finish({ language: defaults.language, theme: defaults.theme, mode: defaults.mode, location, start: defaults.start }),
  };
}

export type OnboardingFinisher = ReturnType<typeof createOnboardingFinisher>;
