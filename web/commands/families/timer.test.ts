import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { TimerState } from '../../core/records/records';
import type { createRepositories } from '../../store/repos/repositories';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { roundTripStore } from '../testing/store-roundtrip';
import { runTimeAdjust, runTimerStart, runTimerStop } from './timer';
import { rowOfOp } from './shared';
import type { WriteOp } from '../store-shapes';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const running = (taskId: string): TimerState => ({
  taskId, state: 'running', sessionStartedAt: '2026-03-10T14:00:00.000Z', segmentStartedAt: '2026-03-10T14:30:00.000Z',
  bankedS: 600, pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null,
  focusState: null, lastAliveAt: null,
});

describe('timer runs', () => {
  // Only a plain "todo" task moves to in progress when its timer starts.
  it.each([
    ['a todo task', makeTask({ id: 't' }), true],
    ['a task in progress', makeTask({ id: 't', status: 'in_progress' }), false],
    ['an auto-complete parent', makeTask({ id: 't' }), false],
  ])('starting on %s', (label, task, wip) => {
    const tasks = label === 'an auto-complete parent' ? [task, makeTask({ id: 'kid', parentId: 't' })] : [task];
    const r = runTimerStart({ ...makeSnapshot({ tasks }), timer: null, deviceId: 'dev' }, { taskId: 't' }, NOW, sequentialIds());
    expect(r.writes.map((w) => w.kind)).toEqual(wip ? ['timer.set', 'task.update'] : ['timer.set']);
    expect(r.consequences).toMatchObject({ startedTaskId: 't', autoWip: wip });
    if (wip) expect(rowOfOp(r.events.at(-1) as WriteOp)).toMatchObject({ kind: 'statusChanged', payload: { status: 'in_progress', auto: true } });
  });

  it('stopping reports the session and the total with the entry it banks', () => {
    const snapshot = { ...makeSnapshot({ tasks: [makeTask({ id: 't' })] }), timer: running('t'), deviceId: 'dev',
      timeEntries: [{ id: 'te_1', taskId: 't', kind: 'adjustment', seconds: 100, startedAt: T0, endedAt: null, deviceId: 'dev', authorId: null, createdAt: T0, updatedAt: T0, deletedAt: null }] } as never;
    const r = runTimerStop(snapshot, {}, NOW, sequentialIds());
    expect(r.writes.map((w) => w.kind)).toEqual(['timeEntry.insert', 'timer.clear']);
    expect(r.consequences).toMatchObject({ stopped: { taskId: 't', sessionSeconds: 2400, totalSeconds: 1900 } });
  });

  it.each([
    ['the current total writes nothing', 0, 0],
    ['a fraction is refused', 10.5, null],
    ['a negative total is refused', -1, null],
  ])('adjusting to %s', (_label, total, writes) => {
    const snapshot = { ...makeSnapshot({ tasks: [makeTask({ id: 't' })] }), timeEntries: [] };
    const run = () => runTimeAdjust(snapshot, { taskId: 't', totalSeconds: total }, NOW, sequentialIds());
    if (writes === null) expect(run).toThrow('time spent must be whole seconds ≥ 0');
    else expect(run().writes).toHaveLength(writes);
  });
});

describe('timer runs on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it('an adjustment changes the total and its undo brings it back', async () => {
    const store = await roundTripStore(harness, [
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'task.insert', row: { id: 't', listId: 'l1', title: 't' } },
    ], T0);
    const entries = (store.repos as unknown as ReturnType<typeof createRepositories>).timeEntries;
    const total = async () => (await entries.totals(['t'])).t ?? 0;
    const r = runTimeAdjust({ ...(await store.read()), timeEntries: [], deviceId: 'dev' }, { taskId: 't', totalSeconds: 900 }, NOW, sequentialIds());
    await store.commit(r, NOW);
    expect(await total()).toBe(900);
    await store.undo(r, NOW);
    expect(await total()).toBe(0);
  });

  it('starting on a todo task writes the timer and the status in one batch', async () => {
    const store = await roundTripStore(harness, [
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'task.insert', row: { id: 't', listId: 'l1', title: 't' } },
    ], T0);
    const r = runTimerStart({ ...(await store.read()), timer: null, deviceId: 'dev' }, { taskId: 't' }, NOW, sequentialIds());
    await store.commit(r, NOW);
    expect((await store.read()).tasks[0]?.status).toBe('in_progress');
  });
});
