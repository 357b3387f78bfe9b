// One quit at a time: flush every window, count what would be left behind,
// ask when something is, then have the host end the process.
import { z } from 'zod';

export type QuitCounts = { readonly pending: number; readonly failed: number; readonly idleMinutes: number };
export type QuitDialogRecord = QuitCounts & { readonly first: 'sync.now' | 'common.retry' | null };

const count = z.number().int().nonnegative();
const countsSchema = z.object({ pending: count, failed: count, idleMinutes: count });

export type QuitOperations = {
  /** Flushes every window; false when one could not. */
  prepare(): Promise<boolean>;
  counts(): Promise<unknown>;
  showMain(): Promise<void>;
  dialog(record: QuitDialogRecord | null): void;
  sync(): Promise<boolean>;
  retry(): Promise<boolean>;
  bankTimer(): Promise<boolean>;
  flush(): Promise<boolean>;
  exit(): Promise<void>;
  onBusy(busy: boolean): void;
  report(error: unknown): void;
};

export function dialogRecordOf(counts: QuitCounts): QuitDialogRecord {
  const first = counts.pending > 0 ? 'sync.now' : counts.failed > 0 ? 'common.retry' : null;
  return { ...counts, first };
}

export function createQuitMachine(ops: QuitOperations) {
  let job: Promise<void> | null = null;
  let record: QuitDialogRecord | null = null;
  let ready = false;
  let disposed = false;
  let exited = false;

  function run(work: () => Promise<void>): Promise<void> {
    if (disposed || exited) return Promise.resolve();
    if (job) return job;
    ops.onBusy(true);
    const running = work()
      .catch((error: unknown) => {
        if (!disposed) ops.report(error);
      })
      .finally(() => {
        job = null;
        ops.onBusy(false);
      });
    job = running;
    return running;
  }

  async function finish(): Promise<void> {
    if (!ready || disposed) return;
    if (!(await ops.flush())) throw new Error('quit persistence failed');
    if (disposed) return;
    if (!(await ops.bankTimer())) throw new Error('quit timer banking failed');
    if (disposed) return;
    await ops.exit();
    exited = true;
  }

  // A failed preparation still shows what is pending: the dialog's "Quit
  // anyway" then flushes again and ends only when that flush succeeds.
  async function countUp(): Promise<void> {
    ready = false;
    const prepared = await ops.prepare();
    const parsed = countsSchema.safeParse(await ops.counts());
    if (!parsed.success) throw new Error('invalid quit counts');
    if (disposed) return;
    ready = true;
    const counts = parsed.data;
    if (prepared && counts.pending === 0 && counts.failed === 0 && counts.idleMinutes === 0) {
      await finish();
      return;
    }
    await ops.showMain();
    if (disposed) return;
    record = dialogRecordOf(counts);
    ops.dialog(record);
    if (!prepared) throw new Error('quit preparation failed');
  }

  return {
    request(): Promise<void> {
      if (record && !disposed && !exited) return ops.showMain();
      return run(countUp);
    },
    /** The system is ending the session: flush and end, without asking. */
    logout(): Promise<void> {
      return run(async () => {
        record = null;
        ops.dialog(null);
        ready = true;
        await finish();
      });
    },
    confirmQuit(): Promise<void> {
      return record && ready ? run(finish) : Promise.resolve();
    },
    resolve(): Promise<void> {
      const kept = record;
      if (!kept || !ready) return Promise.resolve();
      return run(async () => {
        const ok = kept.pending > 0 ? await ops.sync() : await ops.retry();
        if (!ok) throw new Error('quit recovery failed');
        await countUp();
      });
    },
    cancel(): void {
      if (job || disposed || exited) return;
      record = null;
      ready = false;
      ops.dialog(null);
    },
    busy: () => job !== null,
    dispose(): void {
      disposed = true;
      record = null;
      ready = false;
    },
  };
}

export type QuitMachine = ReturnType<typeof createQuitMachine>;
