// The steps of one quit over a plain state record: run one job at a time,
// count what would be left behind, and end the process.
import { z } from 'zod';
import type { QuitCounts, QuitDialogRecord, QuitOperations } from './quit-machine-types';

const count = z.number().int().nonnegative();
const countsSchema = z.object({ pending: count, failed: count, idleMinutes: count });

export function dialogRecordOf(counts: QuitCounts): QuitDialogRecord {
  const first = counts.pending > 0 ? 'sync.now' : counts.failed > 0 ? 'common.retry' : null;
  return { ...counts, first };
}

export type QuitRun = {
  job: Promise<void> | null;
  record: QuitDialogRecord | null;
  /** The counts were read, so ending now is a decision the user could make. */
  ready: boolean;
  disposed: boolean;
  exited: boolean;
};

export const createQuitRun = (): QuitRun => ({ job: null, record: null, ready: false, disposed: false, exited: false });

/** Runs `work` unless a quit is already running (then answers that one); failures are reported. */
export function runQuitJob(run: QuitRun, ops: QuitOperations, work: () => Promise<void>): Promise<void> {
  if (run.disposed || run.exited) return Promise.resolve();
  if (run.job) return run.job;
  ops.onBusy(true);
  const running = work()
    .catch((error: unknown) => {
      if (!run.disposed) ops.report(error);
    })
    .finally(() => {
      run.job = null;
      ops.onBusy(false);
    });
  run.job = running;
  return running;
}

export async function finishQuitRun(run: QuitRun, ops: QuitOperations): Promise<void> {
  if (!run.ready || run.disposed) return;
  if (!(await ops.flush())) throw new Error('quit persistence failed');
  if (run.disposed) return;
  if (!(await ops.bankTimer())) throw new Error('quit timer banking failed');
  if (run.disposed) return;
  await ops.exit();
  run.exited = true;
}

// A failed preparation still shows what is pending: the dialog's "Quit
// anyway" then flushes again and ends only when that flush succeeds.
export async function countUpQuit(run: QuitRun, ops: QuitOperations): Promise<void> {
  run.ready = false;
  const prepared = await ops.prepare();
  const parsed = countsSchema.safeParse(await ops.counts());
  if (!parsed.success) throw new Error('invalid quit counts');
  if (run.disposed) return;
  run.ready = true;
  const counts = parsed.data;
  if (prepared && counts.pending === 0 && counts.failed === 0 && counts.idleMinutes === 0) {
    await finishQuitRun(run, ops);
    return;
  }
  await ops.showMain();
  if (run.disposed) return;
  run.record = dialogRecordOf(counts);
  ops.dialog(run.record);
  if (!prepared) throw new Error('quit preparation failed');
}
