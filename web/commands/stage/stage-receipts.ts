// Receipts make a staged batch apply at most once: the receipt row is
// written in the batch's own atomic write, and a batch with one is skipped.
import { DomainError } from '../../core/errors';
import { serializeByKey } from '../../core/serialize';
import type { ApplyContext, ApplyResult, Repos, SqlExecutor } from '../store-shapes';
import type { StagedBatch } from './stage-journal';
import type { StageRun } from './stage-options';

const EPOCH_KEY = 'native_stage_epoch';
const receiptKey = (batchId: string) => `native_stage:${batchId}`;

/** The store's stage epoch, created once by whichever window comes first. */
export async function readEpoch(executor: SqlExecutor, uuid: () => string): Promise<string> {
  const select = async () => {
    const rows = await executor.select('SELECT value FROM device_meta WHERE key = $1', [EPOCH_KEY]);
    const value = rows[0]?.value;
    return typeof value === 'string' && value !== '' ? value : null;
  };
  const existing = await select();
  if (existing) return existing;
  const epoch = uuid();
  try {
    await executor.execute('INSERT INTO device_meta (key, value) VALUES ($1, $2)', [EPOCH_KEY, epoch]);
    return epoch;
  } catch (error) {
    // Another window may have created it first.
    const theirs = await select().catch(() => null);
    if (theirs) return theirs;
    throw error;
  }
}

/** An executor whose atomic batch also writes the batch's receipt, hiding that statement's result. */
function withReceipt(executor: SqlExecutor, batchId: string): SqlExecutor {
  return {
    dialect: executor.dialect,
    readOnly: executor.readOnly,
    execute: (sql, params) => executor.execute(sql, params),
    select: (sql, params) => executor.select(sql, params),
    close: () => executor.close(),
    async batch(statements, mode = 'atomic') {
      if (mode !== 'atomic') throw new DomainError('internal', 'native stage needs an atomic batch');
      const receipt = { sql: 'INSERT INTO device_meta (key, value) VALUES ($1, $2)', params: [receiptKey(batchId), '1'] };
      const answer = await executor.batch([...statements, receipt], 'atomic');
      return { ...answer, results: answer.results.slice(0, statements.length) };
    },
  };
}

function unchangedResult(batch: StagedBatch): ApplyResult {
  const entities = [...new Set(batch.ops.map((op) => op.kind.split('.')[0] as string))];
  return { scope: { entities, listIds: [], taskIds: [], projectIds: [] }, stamp: batch.ctx.now, rowsAffected: 0 };
}

async function hasReceipt(executor: SqlExecutor, batch: StagedBatch): Promise<boolean> {
  try {
    const rows = await executor.select('SELECT value FROM device_meta WHERE key = $1', [receiptKey(batch.id)]);
    return rows.length > 0;
  } catch {
    return false;
  }
}

export async function dropReceipt<R extends Repos>(run: StageRun<R>, batch: StagedBatch): Promise<void> {
  try {
    await run.executor.execute('DELETE FROM device_meta WHERE key = $1', [receiptKey(batch.id)]);
  } catch (error) {
    run.report('[native] stage receipt cleanup failed', error);
  }
}

export function stagedApply<R extends Repos>(run: StageRun<R>, batch: StagedBatch, context: ApplyContext): Promise<ApplyResult> {
  const { executor } = run;
  return serializeByKey(executor, async () => {
    if (await hasReceipt(executor, batch)) return unchangedResult(batch);
    try {
      return await run.options.repositories(withReceipt(executor, batch.id)).apply(batch.ops, context);
    } catch (error) {
      if (await hasReceipt(executor, batch)) return unchangedResult(batch);
      throw error;
    }
  });
}
