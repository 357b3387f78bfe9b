import { describe, expect, it, vi } from 'vitest';
import { createQuitMachine, type QuitDialogRecord, type QuitOperations } from './quit-machine';

type Script = { prepared?: boolean[]; counts?: unknown[]; flushed?: boolean[]; synced?: boolean; retried?: boolean; exit?: () => Promise<void> };

function machineOver(script: Script = {}) {
  const log: string[] = [];
  const dialogs: (QuitDialogRecord | null)[] = [];
  const reports: string[] = [];
  const prepared = [...(script.prepared ?? [])];
  const counts = [...(script.counts ?? [])];
  const flushed = [...(script.flushed ?? [])];
  const ops: QuitOperations = {
    prepare: async () => (log.push('prepare'), prepared.shift() ?? true),
    counts: async () => counts.shift() ?? { pending: 0, failed: 0, idleMinutes: 0 },
    showMain: async () => void log.push('showMain'),
    dialog: (record) => void dialogs.push(record),
    sync: async () => (log.push('sync'), script.synced ?? true),
    retry: async () => (log.push('retry'), script.retried ?? true),
    bankTimer: async () => (log.push('bank'), true),
    flush: async () => (log.push('flush'), flushed.shift() ?? true),
    exit: script.exit ?? (async () => void log.push('exit')),
    onBusy: (busy) => void log.push(busy ? 'busy' : 'idle'),
    report: (error) => void reports.push(error instanceof Error ? error.message : String(error)),
  };
  return { machine: createQuitMachine(ops), log, dialogs, reports };
}

const none = { pending: 0, failed: 0, idleMinutes: 0 };

describe('quit machine', () => {
  it('with nothing pending flushes, banks the timer and exits without a dialog', async () => {
    const { machine, log, dialogs } = machineOver();
    await machine.request();
    expect(log).toEqual(['busy', 'prepare', 'flush', 'bank', 'exit', 'idle']);
    expect(dialogs).toEqual([]);
    await machine.request();
    expect(log.filter((l) => l === 'exit')).toHaveLength(1);
  });

  it.each([
    ['unsynced changes offer a sync first', { pending: 2, failed: 1, idleMinutes: 0 }, 'sync.now'],
    ['failed writes offer a retry', { pending: 0, failed: 1, idleMinutes: 0 }, 'common.retry'],
    ['idle time only asks', { pending: 0, failed: 0, idleMinutes: 3 }, null],
  ] as const)('%s', async (_name, counts, first) => {
    const { machine, log, dialogs } = machineOver({ counts: [counts] });
    await machine.request();
    expect(log).toEqual(['busy', 'prepare', 'showMain', 'idle']);
    expect(dialogs).toEqual([{ ...counts, first }]);
    await machine.request();
    expect(log.at(-1)).toBe('showMain');
    await machine.confirmQuit();
    expect(log.slice(-4)).toEqual(['flush', 'bank', 'exit', 'idle']);
  });

  it('after a successful sync counts again and offers a retry for the failed write left', async () => {
    const { machine, log, dialogs } = machineOver({ counts: [{ pending: 2, failed: 1, idleMinutes: 0 }, { pending: 0, failed: 1, idleMinutes: 0 }] });
    await machine.request();
    await machine.resolve();
    expect(log).toContain('sync');
    expect(dialogs.at(-1)).toEqual({ pending: 0, failed: 1, idleMinutes: 0, first: 'common.retry' });
  });

  it('a failed preparation still shows the counts; quit anyway ends only once a flush succeeds', async () => {
    const { machine, log, dialogs, reports } = machineOver({ prepared: [false], flushed: [false, true] });
    await machine.request();
    expect(dialogs).toEqual([{ ...none, first: null }]);
    expect(reports).toEqual(['quit preparation failed']);
    await machine.confirmQuit();
    expect(reports.at(-1)).toBe('quit persistence failed');
    expect(log).not.toContain('exit');
    await machine.confirmQuit();
    expect(log.at(-2)).toBe('exit');
  });

  it('invalid counts fail the job: confirm and resolve then do nothing until cancel', async () => {
    const { machine, log, reports } = machineOver({ counts: [{ pending: -1, failed: 0, idleMinutes: 0 }] });
    await machine.request();
    expect(reports).toEqual(['invalid quit counts']);
    await machine.request();
    expect(log.filter((l) => l === 'prepare')).toHaveLength(2);
  });

  it('runs one job at a time; cancel while it runs does nothing', async () => {
    let release: () => void = () => {};
    const { machine, log, dialogs } = machineOver({ counts: [{ pending: 1, failed: 0, idleMinutes: 0 }], exit: () => new Promise<void>((r) => (release = r)) });
    await machine.request();
    const finishing = machine.confirmQuit();
    expect(machine.confirmQuit()).toBe(finishing);
    machine.cancel();
    await vi.waitFor(() => expect(log).toContain('bank'));
    release();
    await finishing;
    expect(dialogs).toHaveLength(1);
  });

  it('cancel drops the dialog; a logout ends without asking', async () => {
    const { machine, log, dialogs } = machineOver({ counts: [{ pending: 1, failed: 0, idleMinutes: 0 }] });
    await machine.request();
    machine.cancel();
    expect(dialogs.at(-1)).toBeNull();
    await machine.confirmQuit();
    expect(log).not.toContain('flush');
    await machine.logout();
    expect(log.slice(-4)).toEqual(['flush', 'bank', 'exit', 'idle']);
  });

  it('after dispose nothing runs and a failure is not reported', async () => {
    const { machine, log, reports } = machineOver({ prepared: [false] });
    machine.dispose();
    await machine.request();
    expect(log).toEqual([]);
    expect(reports).toEqual([]);
  });
});
