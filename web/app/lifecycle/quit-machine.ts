// One quit at a time: flush every window, count what would be left behind,
// ask when something is, then have the host end the process.
import { countUpQuit, createQuitRun, finishQuitRun, runQuitJob } from './quit-steps';
import type { QuitOperations } from './quit-machine-types';

export { dialogRecordOf } from './quit-steps';

export type { QuitCounts, QuitDialogRecord, QuitOperations } from './quit-machine-types';

export function createQuitMachine(ops: QuitOperations) {
  const run = createQuitRun();
  const job = (work: () => Promise<void>) => runQuitJob(run, ops, work);
  const finish = () => finishQuitRun(run, ops);
  const countUp = () => countUpQuit(run, ops);

  return {
    request(): Promise<void> {
      if (run.record && !run.disposed && !run.exited) return ops.showMain();
      return job(countUp);
    },
    /** The system is ending the session: flush and end, without asking. */
    logout(): Promise<void> {
      return job(async () => {
        run.record = null;
        ops.dialog(null);
        run.ready = true;
        await finish();
      });
    },
    confirmQuit(): Promise<void> {
      return run.record && run.ready ? job(finish) : Promise.resolve();
    },
    resolve(): Promise<void> {
      const kept = run.record;
      if (!kept || !run.ready) return Promise.resolve();
      return job(async () => {
        const ok = kept.pending > 0 ? await ops.sync() : await ops.retry();
        if (!ok) throw new Error('quit recovery failed');
        await countUp();
      });
    },
    cancel(): void {
      if (run.job || run.disposed || run.exited) return;
      run.record = null;
      run.ready = false;
      ops.dialog(null);
    },
    busy: () => run.job !== null,
    dispose(): void {
      run.disposed = true;
      run.record = null;
      run.ready = false;
    },
  };
}

export type QuitMachine = ReturnType<typeof createQuitMachine>;
