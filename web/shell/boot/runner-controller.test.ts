import { describe, expect, it } from 'vitest';
import { createImportRunner } from '../../backup/import-runner';
import { runnerController, screenViewOf } from './runner-controller';

const base = { file: 'nivora.db', done: 0, total: 0, ratio: 0, failure: null };

describe('the import screen over a runner', () => {
  it.each([
    ['a commit: a bar without an end', { ...base, phase: 'committing' as const, done: 4, total: 4, ratio: 1 }, { phase: 'running', ratio: null }],
    ['staging without a count', { ...base, phase: 'running' as const }, { phase: 'running', ratio: null }],
    ['staging with a count', { ...base, phase: 'running' as const, done: 1, total: 4, ratio: 0.25 }, { phase: 'running', ratio: 0.25 }],
    ['a failure with its time', { ...base, phase: 'failed' as const, failure: { code: 'import_failed', time: '2026-03-04 05:06' } },
      { phase: 'failed', failure: { code: 'import_failed', at: '2026-03-04 05:06' } }],
  ])('shows %s', (_label, view, expected) => {
    expect(screenViewOf(view)).toMatchObject(expected);
  });

  it('hands React the same view until the runner changes', async () => {
    const runner = createImportRunner({ file: 'nivora.db', now: () => new Date(0), job: { stage: async () => null, commit: async () => {} } });
    const controller = runnerController(runner);
    const first = controller.get();
    expect(controller.get()).toBe(first);
    await controller.start();
    expect(controller.get()).not.toBe(first);
    expect(controller.get().phase).toBe('completed');
  });
});
