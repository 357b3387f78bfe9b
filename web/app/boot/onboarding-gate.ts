// Whether the main window starts with first-run onboarding: only on a device
// that never stored a preference, with an empty store that was never set up.
import type { ReadModelRaw } from '../../commands/read-model/workspace-model';

export type OnboardFacts = {
  readonly storage: { keys(prefix: string): readonly string[] };
  readonly storeInitialisedAt: string | null;
  readonly holdsData: boolean;
  readonly safeMode: boolean;
};

/** Any task or project, or a list that is neither the default list nor deleted. */
export function holdsUserData(raw: Pick<ReadModelRaw, 'tasks' | 'projects' | 'lists'>): boolean {
  return raw.tasks.length > 0 || raw.projects.length > 0 || raw.lists.some((list) => !list.isDefault && !list.deletedAt);
}

/** Whether the user made any of it: sample records do not count. */
export function holdsOwnData(raw: Pick<ReadModelRaw, 'tasks' | 'projects' | 'lists'>): boolean {
  const own = <T extends { readonly isSample: boolean }>(rows: readonly T[]) => rows.filter((r) => !r.isSample);
  return holdsUserData({ tasks: own(raw.tasks), projects: own(raw.projects), lists: own(raw.lists) });
}

export function shouldOnboard(facts: OnboardFacts): boolean {
  if (facts.safeMode || facts.holdsData || facts.storeInitialisedAt !== null) return false;
  return facts.storage.keys('nivora.pref.').length === 0;
}

export type MainView = 'shell' | 'onboard' | 'awaitSync';

export type MainViewDeps = {
  /** Null without an open store. */
  readonly storeInitialisedAt: (() => Promise<string | null>) | null;
  /** Loads the read model unless loaded; answers its records once settled, or null when loading failed. */
  readonly settledRecords: () => Promise<Pick<ReadModelRaw, 'tasks' | 'projects' | 'lists'> | null>;
  readonly storage: OnboardFacts['storage'];
  readonly safeMode: boolean;
  readonly sourceKind: string;
  /** The open source's last completed sync, or null when it never synced. */
  readonly lastSyncAt: () => string | null;
};

export async function decideMainView(deps: MainViewDeps): Promise<MainView> {
  if (deps.storeInitialisedAt === null) return 'shell';
  if ((await deps.storeInitialisedAt()) !== null) return 'shell';
  const records = await deps.settledRecords();
  if (records === null) return 'shell';
  const due = shouldOnboard({ storage: deps.storage, storeInitialisedAt: null, holdsData: holdsUserData(records), safeMode: deps.safeMode });
  if (!due) return 'shell';
  return deps.sourceKind !== 'device' && deps.lastSyncAt() === null ? 'awaitSync' : 'onboard';
}
