// The wizard's ties to the window's app object: its finisher over the open
// store and the settings, and what closing the wizard leaves behind.
import { themes } from '../../assets/theme/catalogue';
import type { AppContainer } from '../app/app';
import { ensureDeviceId } from '../app/boot/boot-steps';
import { platformIds } from '../app/boot/store-open';
import type { List } from '../core/records/records';
import type { WriteOp } from '../store/write/ops';
import { createOnboardingFinisher, type FirstRunStore } from './finisher';
import {
  defaultListTitle, deviceLanguage, onboardingDefaults,
  type OnboardingChoices, type OnboardingLocation, type OnboardingResult, type OnboardingStart,
} from './onboarding-model';
import { seedSample, type SeedRepos } from './sample-seed';
import { createServerAddressCheck, type ServerAddressCheck } from './server-address-check';
import { probeServerHealth } from '../sources/probe-server-health';

type StoreRepos = SeedRepos & {
  readonly deviceMeta?: { get(key: string): Promise<string | null> };
};

const reposOf = (app: AppContainer): StoreRepos | null => app.repos as unknown as StoreRepos | null;

export function firstRunStoreOf(app: AppContainer): FirstRunStore | null {
  const repos = reposOf(app);
  if (!repos) return null;
  return {
    async read() {
      const marker = (await repos.deviceMeta?.get('store_initialised_at')) ?? null;
      return { marker, source: app.source.kind === 'device' ? 'device' : 'synced', lists: (await repos.lists.list()) as List[] };
    },
    apply: (writes: readonly WriteOp[], now: string) => repos.apply(writes, { now, origin: 'firstRun' }),
  };
}

export function onboardingFinisherOf(app: AppContainer) {
  const repos = reposOf(app);
  const ids = platformIds(app.platform);
  const seed = repos
    ? () => seedSample({
      repos, lang: app.settings.get().language === 'ar' ? 'ar' : 'en', now: app.platform.clock.now(), deviceId: ensureDeviceId(app.platform),
      ids, allDayReminderTime: app.settings.get().allDayReminderTime,
    })
    : null;
  return createOnboardingFinisher({
    settings: app.settings,
    store: firstRunStoreOf(app),
    defaultListTitle: defaultListTitle(deviceLanguage(app.platform.osPrefs.locales())),
    clock: () => app.platform.clock.now(),
    ids,
    seed,
  });
}

const serverChecks = new WeakMap<AppContainer, ServerAddressCheck>();

/** The wizard's server check, kept per window so the address survives moving between steps. */
export function serverCheckOf(app: AppContainer): ServerAddressCheck {
  let check = serverChecks.get(app);
  if (!check) {
    check = createServerAddressCheck({ probe: (url, signal) => probeServerHealth(app.platform.fetch, url, signal) });
    serverChecks.set(app, check);
  }
  return check;
}

export const systemDefaults = (app: AppContainer) => onboardingDefaults(app.platform.osPrefs.locales(), themes);

const SAMPLE_BANNER = { tone: 'info', icon: 'obj.allProjects', key: 'onb.sample.banner', action: { labelKey: 'onb.sample.delete' }, close: 'closeBanner' };
const SKIPPED_BANNER = { tone: 'info', icon: 'data.device', key: 'onb.skipped', action: { labelKey: 'onb.skipped.finish' }, close: 'closeBanner' };

/** The choices of the interface as it stands: its language, theme and mode, with the given location and start. */
export function currentChoices(app: AppContainer, location: OnboardingLocation, start: OnboardingStart): OnboardingChoices {
  const prefs = app.settings.get();
  const mode = prefs.mode === 'light' || prefs.mode === 'dark' ? prefs.mode : 'system';
  return { language: prefs.language === 'ar' ? 'ar' : 'en', theme: String(prefs.theme), mode, location, start };
}

/** Opens the workspace of the default list once a start finished, with the banner the way it ended calls for. */
export async function landOnWorkspace(app: AppContainer, result: Extract<OnboardingResult, { ok: true }>, skipped: boolean, closing: boolean): Promise<void> {
  const lists = (await reposOf(app)?.lists.list().catch(() => [])) ?? [];
  const defaultList = lists.find((l) => l.isDefault && l.deletedAt === null) ?? null;
  await app.data.refresh({ entities: ['list', 'task', 'project', 'tag'] }).catch(() => undefined);
  const banner = skipped ? SKIPPED_BANNER : result.sampleSeeded ? SAMPLE_BANNER : null;
  app.ui.patch({ ...(closing ? { custom: null } : {}), onb: result.sampleSeeded ? {} : { view: 'workspace' }, ...(banner ? { banner } : {}) });
  if (defaultList) app.router.navigate({ view: 'workspace', list: defaultList.id });
}

/** Closes the wizard on the workspace of the default list. */
export const closeWizard = (app: AppContainer, result: Extract<OnboardingResult, { ok: true }>, skipped: boolean): Promise<void> =>
  landOnWorkspace(app, result, skipped, true);
