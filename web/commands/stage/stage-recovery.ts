// Opening the stage: this window's own key under the store's epoch, held
// by a lock while the window lives, and the replay of what dead windows left.
import { isRefusal } from '../../core/errors';
import type { Repos } from '../store-shapes';
import { persist, QUARANTINE_KEY_PREFIX, readKey, STAGE_KEY_PREFIX, stageKeys } from './stage-journal';
import type { StageRun } from './stage-options';
import { dropReceipt, readEpoch, stagedApply } from './stage-receipts';

export function quarantine<R extends Repos>(run: StageRun<R>, key: string, raw: string): void {
  const aside = `${QUARANTINE_KEY_PREFIX}${key.slice(STAGE_KEY_PREFIX.length)}:${run.uuid()}`;
  try {
    run.storage.setItem(aside, raw);
    run.storage.removeItem(key);
    run.report(`[native] unreadable stage journal moved aside: ${key} -> ${aside}`);
  } catch (error) {
    run.report(`[native] unreadable stage journal skipped: ${key}`, error);
  }
}

async function recover<R extends Repos>(run: StageRun<R>, key: string): Promise<void> {
  const read = readKey(run.storage, key);
  if (!read.ok) return quarantine(run, key, read.raw);
  let left = read.batches;
  for (const batch of read.batches) {
    try {
      await stagedApply(run, batch, batch.ctx);
    } catch (error) {
      if (!isRefusal(error)) throw error;
      run.report('[native] refused staged write dropped on recovery', error);
    }
    left = left.filter((b) => b !== batch);
    try {
      persist(run.storage, key, left);
      await dropReceipt(run, batch);
    } catch (error) {
      run.report('[native] recovered stage journal entry retained', error);
    }
  }
}

/** The store's epoch and this window's own key, locked for the window's lifetime when locks exist. */
export async function claimOwnerKey<R extends Repos>(run: StageRun<R>): Promise<{ prefix: string; ownerKey: string }> {
  const { locks } = run.options;
  const lifetime = run.options.lifetime ?? new Promise<never>(() => undefined);
  const epoch = await readEpoch(run.executor, run.uuid);
  const prefix = `${STAGE_KEY_PREFIX}${run.options.fileName}:${epoch}:`;
  const ownerKey = `${prefix}${locks ? run.uuid() : 'document'}`;
  if (locks) {
    await new Promise<void>((granted) => {
      void locks.request(ownerKey, { mode: 'exclusive' }, () => {
        granted();
        return lifetime;
      });
    });
  }
  return { prefix, ownerKey };
}

/** Replays what dead windows left; a living window's lock keeps its key out of reach. */
export async function replayDeadWindows<R extends Repos>(run: StageRun<R>, prefix: string, ownerKey: string): Promise<void> {
  const { locks } = run.options;
  for (const key of stageKeys(run.storage, prefix)) {
    if (locks && key === ownerKey) continue;
    if (!locks) await recover(run, key);
    else await locks.request(key, { mode: 'exclusive', ifAvailable: true }, async (lock) => (lock ? recover(run, key) : undefined));
  }
}
