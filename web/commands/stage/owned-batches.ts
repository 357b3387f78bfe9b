// This window's own staged batches: held from the optimistic paint until
// they commit, are refused, or are given up.
import { isRefusal, StorageError } from '../../core/errors';
import type { ApplyContext, ApplyResult, Repos, StagedRepos, WriteOp } from '../store-shapes';
import { persist, type StagedBatch } from './stage-journal';
import type { StageRun } from './stage-options';
import { dropReceipt, stagedApply } from './stage-receipts';

type Owned<R extends Repos> = {
  readonly run: StageRun<R>;
  readonly ownerKey: string;
  readonly plain: R;
  batches: StagedBatch[];
  readonly byOps: WeakMap<readonly WriteOp[], StagedBatch>;
};

function forget<R extends Repos>(o: Owned<R>, batch: StagedBatch, failure: string): boolean {
  if (!o.batches.includes(batch)) return true;
  o.batches = o.batches.filter((b) => b !== batch);
  try {
    persist(o.run.storage, o.ownerKey, o.batches);
    return true;
  } catch (error) {
    o.run.report(failure, error);
    return false;
  }
}

function stage<R extends Repos>(o: Owned<R>, ops: readonly WriteOp[], context: ApplyContext): boolean {
  if (ops.length === 0) return true;
  const { owns } = o.run.options;
  if (owns && !owns()) throw new StorageError('unavailable', 'replica ownership revoked');
  let batch = o.byOps.get(ops);
  if (!batch) {
    const ctx = { now: context.now, origin: context.origin === 'undo' ? 'undo' : 'command', ...(context.stamp ? { stamp: context.stamp } : {}) } as const;
    batch = { id: o.run.uuid(), ops, ctx };
    o.byOps.set(ops, batch);
  }
  if (o.batches.includes(batch)) return true;
  o.batches = [...o.batches, batch];
  try {
    persist(o.run.storage, o.ownerKey, o.batches);
    return true;
  } catch (error) {
    o.batches = o.batches.filter((b) => b !== batch);
    o.run.report('[native] stage journal could not hold a write; committing without optimistic paint', error);
    return false;
  }
}

async function apply<R extends Repos>(o: Owned<R>, ops: readonly WriteOp[], context: ApplyContext): Promise<ApplyResult> {
  const batch = o.byOps.get(ops);
  if (!batch) return o.plain.apply(ops, context);
  let result: ApplyResult;
  try {
    result = await stagedApply(o.run, batch, context);
  } catch (error) {
    if (isRefusal(error)) forget(o, batch, '[native] refused stage journal entry retained');
    throw error;
  }
  // A receipt stays while the stage still lists the batch, so a later recovery skips it.
  if (forget(o, batch, '[native] committed stage journal entry retained')) await dropReceipt(o.run, batch);
  return result;
}

/** The plain repositories with stage, unstage and a staged apply over this window's batches. */
export function stagedRepos<R extends Repos>(run: StageRun<R>, plain: R, ownerKey: string, held: StagedBatch[]): R & StagedRepos {
  const o: Owned<R> = { run, ownerKey, plain, batches: held, byOps: new WeakMap() };
  return {
    ...plain,
    stage: (ops, context) => stage(o, ops, context),
    unstage(ops) {
      const batch = o.byOps.get(ops);
      // The ops keep their batch id, so a retry of the same writes still finds its receipt.
      if (batch) forget(o, batch, '[native] given-up stage journal entry retained');
    },
    apply: (ops, context) => apply(o, ops, context),
  };
}
