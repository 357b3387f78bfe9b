// The window's timer service over a real store: start from a row, switch, stop.
import { describe, expect, it } from 'vitest';
import type { WriteOp } from '../commands/store-shapes';
import { appsOnStore } from './testing/app-on-store';
import { sessionMinutes, timerService } from './timer-service';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'L', title: 'L', order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'L', title: 'Alpha', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'L', title: 'Beta', order: 1, status: 'in_progress' } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['L'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['L'] },
];

describe('timerService', () => {
  const store = appsOnStore();
  const lastToast = (w: Awaited<ReturnType<typeof store.open>>) => w.app.feedback.store.getState().toasts.at(-1);

  it('starts from a row: the todo task goes in progress and the toast names it', async () => {
    const w = await store.open(seed);
    const service = timerService(w.app);
    expect(timerService(w.app)).toBe(service);
    const out = await service.run('timer.start', { taskId: 'a', surface: 'row' });
    expect(out.ok).toBe(true);
    expect(service.store.getState()).toMatchObject({ loaded: true, timer: { taskId: 'a', state: 'running' }, autoWip: 'a', moved: null });
    expect(await w.executor.select("SELECT status FROM tasks WHERE id = 'a'")).toEqual([{ status: 'wip' }]);
    expect(lastToast(w)).toMatchObject({ key: 'toast.timerStarted', params: { title: 'Alpha' } });
  });

  it('switching tasks stops the first session and says so; stopping logs the time', async () => {
    const w = await store.open(seed);
    const service = timerService(w.app);
    await service.run('timer.start', { taskId: 'a', surface: 'row' });
    await service.run('timer.start', { taskId: 'b', surface: 'row' });
    expect(service.store.getState()).toMatchObject({ timer: { taskId: 'b' }, moved: { from: 'a', to: 'b' }, autoWip: null });
    expect(lastToast(w)).toMatchObject({ key: 'toast.timerSwitched', params: { new: 'Beta', old: 'Alpha' } });
    await service.run('timer.stop', { taskId: 'b' });
    expect(service.store.getState().timer).toBeNull();
    expect(lastToast(w)).toMatchObject({ key: 'toast.timeLoggedTotal', params: { title: 'Beta' } });
  });

  it('stopping without a timer writes nothing and says nothing', async () => {
    const w = await store.open(seed);
    const service = timerService(w.app);
    const before = w.app.feedback.store.getState().toasts.length;
    expect((await service.run('timer.stop', {})).ok).toBe(true);
    expect(w.app.feedback.store.getState().toasts.length).toBe(before);
    expect(await w.executor.select('SELECT COUNT(*) AS n FROM time_entries')).toEqual([{ n: 0 }]);
  });

  it.each([[0, 0], [20, 1], [95, 2], [3600, 60]])('counts %i seconds as %i session minutes', (seconds, minutes) => {
    expect(sessionMinutes(seconds)).toBe(minutes);
  });
});
