// The read model's records once it has loaded and settled, for decisions
// that must see the whole store (first-run onboarding, a replacing import).
import type { ReadModelRaw } from '../../commands/read-model/workspace-model';
import type { AppMembers } from '../members/app-members';

type Records = Pick<ReadModelRaw, 'tasks' | 'projects' | 'lists'>;

/** The settled records, or null when the read model could not load. */
export async function settledRecords(readModel: AppMembers['readModel']): Promise<Records | null> {
  if (!readModel.store.getState().loaded) await readModel.load().catch(() => undefined);
  await readModel.settled().catch(() => undefined);
  const state = readModel.store.getState();
  return state.loaded ? state.raw : null;
}
