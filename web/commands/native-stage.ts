// The native stage: each command batch is held in device storage from the
// optimistic paint until it commits, so a window that dies in between leaves
// it for the next window to replay. A receipt row written in the same atomic
// batch makes every held batch apply at most once. The parts live in ./stage.
import type { Repos, StagedRepos } from './store-shapes';
import { stagedRepos } from './stage/owned-batches';
import { readKey } from './stage/stage-journal';
import { stageRunOf, type NativeStageOptions } from './stage/stage-options';
import { claimOwnerKey, quarantine, replayDeadWindows } from './stage/stage-recovery';

export { QUARANTINE_KEY_PREFIX, STAGE_KEY_PREFIX } from './stage/stage-journal';
export type { NativeStageOptions, StageLocks } from './stage/stage-options';

export async function openNativeStage<R extends Repos>(options: NativeStageOptions<R>): Promise<R & StagedRepos> {
  const run = stageRunOf(options);
  const plain = options.repositories(options.executor);
  const { prefix, ownerKey } = await claimOwnerKey(run);
  await replayDeadWindows(run, prefix, ownerKey);
  const own = readKey(options.storage, ownerKey);
  if (!own.ok) quarantine(run, ownerKey, own.raw);
  return stagedRepos(run, plain, ownerKey, own.ok ? own.batches : []);
}
