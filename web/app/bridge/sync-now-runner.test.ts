// The manual sync: runs only when ready, one at a time, and says how it went.
import { describe, expect, it } from 'vitest';
import { createSyncNowRunner } from './sync-now-runner';

function runnerFor(state: string, answer: { ok: boolean; cause?: string }) {
  const log = { runs: 0, toasts: [] as string[], manualFailures: 0 };
  let release: () => void = () => {};
  const runner = createSyncNowRunner({
    status: () => ({ state }),
    run: () => {
      log.runs += 1;
      return new Promise((resolve) => (release = () => resolve(answer)));
    },
    feedback: { toast: (t) => log.toasts.push(`${t.group}:${t.key}`) },
    onManualFailure: () => void (log.manualFailures += 1),
  });
  return { runner, log, release: () => release() };
}

describe('createSyncNowRunner', () => {
  // Only "error" causes call the manual-failure hook: offline and sign-in have their own prompts.
  it.each([
    ['a good run', 'pending', { ok: true }, 'synced', ['sync:sync.synced'], 0],
    ['a server error', 'error', { ok: false, cause: 'http' }, 'failed', [], 1],
    ['a bad answer', 'synced', { ok: false, cause: 'parse' }, 'failed', [], 1],
    ['a lost network', 'synced', { ok: false, cause: 'network' }, 'failed', [], 0],
    ['an ended session', 'synced', { ok: false, cause: 'auth' }, 'failed', [], 0],
  ])('%s', async (_label, state, answer, outcome, toasts, failures) => {
    const { runner, log, release } = runnerFor(state, answer);
    const running = runner.run();
    release();
    expect(await running).toBe(outcome);
    expect(log).toEqual({ runs: 1, toasts, manualFailures: failures });
  });

  it.each(['local', 'offline', 'syncing', 'first-sync', 'signin'])('ignores a press while the state is %s', async (state) => {
    const { runner, log } = runnerFor(state, { ok: true });
    expect(await runner.run()).toBe('ignored');
    expect(log.runs).toBe(0);
  });

  it('ignores a second press while a run is under way, and runs again after it', async () => {
    const { runner, log, release } = runnerFor('synced', { ok: true });
    const first = runner.run();
    expect(await runner.run()).toBe('ignored');
    release();
    expect(await first).toBe('synced');
    const again = runner.run();
    release();
    expect(await again).toBe('synced');
    expect(log.runs).toBe(2);
  });

  it('is ready again after a run that threw', async () => {
    let calls = 0;
    const runner = createSyncNowRunner({
      status: () => ({ state: 'synced' }),
      run: async () => {
        calls += 1;
        if (calls === 1) throw new Error('boom');
        return { ok: true };
      },
      feedback: { toast: () => undefined },
      onManualFailure: () => undefined,
    });
    await expect(runner.run()).rejects.toThrow('boom');
    expect(await runner.run()).toBe('synced');
  });
});
