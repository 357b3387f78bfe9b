import { describe, expect, it, vi } from 'vitest';
import { createImportRunner, type ImportJob } from './import-runner';

const NOW = new Date('2026-03-04T05:06:07.000Z');

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => { resolve = res; reject = rej; });
  return { promise, resolve, reject };
}

function runnerWith(job: Partial<ImportJob<string>>) {
  const report = vi.fn();
  const runner = createImportRunner({ file: 'nivora.db', now: () => NOW, report, job: { stage: async () => 'staged', commit: async () => {}, ...job } });
  return { runner, report };
}

describe('createImportRunner', () => {
  it('runs stage then commit, with progress and an indeterminate commit', async () => {
    const commit = deferred<undefined>();
    let progress: (done: number, total: number) => void = () => {};
    const stage = deferred<string>();
    const { runner } = runnerWith({ stage: (p) => { progress = p; return stage.promise; }, commit: async () => { await commit.promise; } });
    const done = runner.start();
    expect(await runner.start()).toBe('running');
    progress(3, 4);
    expect(runner.getView()).toMatchObject({ phase: 'running', done: 3, total: 4, ratio: 0.75 });
    stage.resolve('staged');
    await vi.waitFor(() => expect(runner.getView().phase).toBe('committing'));
    expect(runner.cancel()).toBe(false);
    commit.resolve(undefined);
    expect(await done).toBe('completed');
    runner.reset();
    expect(runner.getView().phase).toBe('completed');
  });

  // Codes with a hyphen (the 1.x statuses "not-found", "too-new") are not codes here.
  it.each([
    ['a code', { code: 'too_large' }, 'too_large'],
    ['a status with a hyphen', { code: 'not-nivora' }, 'import_failed'],
    ['no code', new Error('x'), 'import_failed'],
  ])('fails with %s', async (_label, error, code) => {
    const { runner, report } = runnerWith({ commit: async () => { throw error; } });
    expect(await runner.start()).toBe('failed');
    expect(runner.getView().failure).toEqual({ code, time: '2026-03-04 05:06' });
    expect(report).toHaveBeenCalledWith('[import] the import failed; nothing was changed', error);
    runner.reset();
    expect(runner.getView()).toMatchObject({ phase: 'idle', failure: null });
  });

  it('ignores what a cancelled run says afterwards', async () => {
    const stage = deferred<string>();
    let progress: (done: number, total: number) => void = () => {};
    const commit = vi.fn(async () => {});
    const { runner } = runnerWith({ stage: (p) => { progress = p; return stage.promise; }, commit });
    const done = runner.start();
    expect(runner.cancel()).toBe(true);
    progress(1, 2);
    stage.resolve('late');
    expect(await done).toBe('canceled');
    expect(runner.getView()).toMatchObject({ phase: 'canceled', done: 0 });
    expect(commit).not.toHaveBeenCalled();
  });
});
