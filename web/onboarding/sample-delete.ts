// Removing the sample from the open store: the rescue list for the user's
// tasks (created when the device has none), then the store's own removal.
import type { AppContainer } from '../app/app';
import { platformIds } from '../app/boot/store-open';
import type { List } from '../core/records/records';
import type { WriteOp } from '../store/write/ops';
import { defaultListTitle, deviceLanguage } from './onboarding-model';

export type RescueChoice = { readonly kind: 'existing'; readonly listId: string } | { readonly kind: 'create' } | { readonly kind: 'none' };

const byOrder = (a: List, b: List) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

export function chooseRescueTarget(lists: readonly List[], source: 'device' | 'synced'): RescueChoice {
  const own = lists.filter((l) => l.deletedAt === null && !l.isSample);
  if (source === 'device') {
    const home = own.find((l) => l.isDefault);
    return home ? { kind: 'existing', listId: home.id } : { kind: 'create' };
  }
  const first = [...own].sort(byOrder)[0];
  return first ? { kind: 'existing', listId: first.id } : { kind: 'none' };
}

type SampleRepos = {
  apply(ops: readonly WriteOp[], context: { now: string; origin: string }): Promise<unknown>;
  readonly lists: { list(): Promise<readonly List[]> };
  readonly sample: { deleteSampleData(input: { rescueListId: string; stamp: string }): Promise<unknown> };
};

/** Runs the removal; fails (and changes nothing) when there is no list to rescue into. */
export async function deleteSampleData(app: AppContainer): Promise<void> {
  const repos = app.repos as unknown as SampleRepos | null;
  if (!repos) throw new Error('onboarding: no open store');
  const source = app.source.kind === 'device' ? 'device' : 'synced';
  const target = chooseRescueTarget(await repos.lists.list(), source);
  const now = app.platform.clock.now().toISOString();
  let listId = target.kind === 'existing' ? target.listId : null;
  if (target.kind === 'create') {
    listId = platformIds(app.platform).next('list');
    const title = defaultListTitle(deviceLanguage(app.platform.osPrefs.locales()));
    await repos.apply([{ kind: 'list.insert', row: { id: listId, title, order: 0, isDefault: true, createdAt: now, updatedAt: now } }], { now, origin: 'command' });
  }
  if (listId === null) throw new Error('onboarding: no list to keep the user’s tasks in');
  await repos.sample.deleteSampleData({ rescueListId: listId, stamp: now });
}
