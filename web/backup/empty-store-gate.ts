// An import may replace the store without asking only while it holds nothing
// of the user's: read fresh from the store, and read again just before the
// commit, since another window can add a task while the file is checked.
import { holdsUserData } from '../app/boot/onboarding-gate';
import type { ReadModelRaw } from '../commands/read-model/workspace-model';
import type { ImportJob } from './import-runner';

type Records = Pick<ReadModelRaw, 'tasks' | 'projects' | 'lists'>;

export type FreshReadModel = {
  load(): Promise<void>;
  readonly store: { getState(): { readonly loaded: boolean; readonly raw: Records } };
};

/** The code a direct import fails with when the store gained data of the user's before its commit. */
export const NOT_EMPTY = 'not_empty';

class StoreNotEmptyError extends Error {
  readonly code = NOT_EMPTY;
  constructor() {
    super('the store holds data of the user now; the import must be confirmed');
    this.name = 'StoreNotEmptyError';
  }
}

/** Whether the store holds any of the user's data, from a fresh load; a store that cannot be read counts as holding some. */
export async function storeHoldsUserData(readModel: FreshReadModel): Promise<boolean> {
  try {
    await readModel.load();
  } catch {
    return true;
  }
  const state = readModel.store.getState();
  return !state.loaded || holdsUserData(state.raw);
}

/** `job` as an unconfirmed import: its commit is refused with `not_empty` once the store holds the user's data. */
export function emptyStoreJob<T>(job: ImportJob<T>, readModel: FreshReadModel): ImportJob<T> {
  return {
    stage: job.stage,
    async commit(staged) {
      if (await storeHoldsUserData(readModel)) throw new StoreNotEmptyError();
      await job.commit(staged);
    },
  };
}
