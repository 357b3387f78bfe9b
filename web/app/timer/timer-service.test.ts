// The window's timer service over a real store: start from a row, switch, stop.
import { describe, expect, it, vi } from 'vitest';
import type { WriteOp } from '../../commands/store-shapes';
import type { TimerRow } from '../../core/timer/timer-machine';
import { appsOnStore } from '../testing/app-on-store';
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

  const ago = (s: number) => new Date(Date.now() - s * 1000).toISOString();
  const row = (over: Partial<TimerRow>): TimerRow => ({
    taskId: 'a', state: 'running', sessionStartedAt: ago(600), segmentStartedAt: ago(600), bankedS: 0, pausedAt: null, pauseReason: null,
    idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: ago(30), ...over,
  });
  async function withRow(timer: TimerRow) {
    const w = await store.open(seed);
    const service = timerService(w.app);
    await w.repos.timer.set(timer);
    await service.reload();
    return { w, service, entries: () => w.executor.select('SELECT task_id, kind, seconds FROM time_entries ORDER BY started_at') };
  }

  it('resuming after an idle pause drops the time away first, says so, then runs', async () => {
    const { w, service, entries } = await withRow(row({ state: 'paused_idle', segmentStartedAt: null, pausedAt: ago(420), pauseReason: 'idle', bankedS: 60 }));
    expect((await service.run('timer.resume', { taskId: 'a' })).ok).toBe(true);
    expect(service.store.getState().timer).toMatchObject({ state: 'running', idlePendingS: 0 });
    expect(lastToast(w)).toMatchObject({ key: 'timer.idleNotCounted', params: { min: 7, n: 7 } });
    expect(await entries()).toEqual([]);
  });

  it('pause banks the segment, keep-idle banks the time away, start focus clamps its length', async () => {
    const { service, entries } = await withRow(row({}));
    await service.run('timer.pause', { taskId: 'a' });
    expect(service.store.getState().timer).toMatchObject({ state: 'paused', pauseReason: 'user' });
    // Seconds pass while a loaded machine runs the test: the bank holds at least the 600 seeded.
    const near = (n: number) => expect.toSatisfy((v: number) => v >= n && v < n + 30);
    expect(await entries()).toEqual([{ task_id: 'a', kind: 'session', seconds: near(600) }]);
    await service.run('timer.startFocus', { taskId: 'b', focusLengthMin: 500 });
    expect(service.store.getState()).toMatchObject({ timer: { taskId: 'b', focusLengthMin: 120, focusState: 'running' }, moved: { from: 'a', to: 'b' } });
    const idle = await withRow(row({ state: 'paused_idle', segmentStartedAt: null, pausedAt: ago(300), pauseReason: 'idle' }));
    await idle.service.run('timer.keepIdle', { taskId: 'a' });
    expect(idle.service.store.getState().timer).toMatchObject({ state: 'paused', bankedS: near(300) });
    expect(await idle.entries()).toEqual([{ task_id: 'a', kind: 'session', seconds: near(300) }]);
  });

  it('a command naming another task than the timed one is ignored and writes nothing', async () => {
    const { service, entries } = await withRow(row({}));
    for (const id of ['timer.stop', 'timer.pause', 'timer.resume', 'timer.focusEnd', 'timer.keepIdle', 'timer.discardIdle']) {
      const out = await service.run(id, { taskId: 'b' });
      expect(out.ok && out.result.consequences).toMatchObject({ ignored: true });
    }
    expect(service.store.getState().timer).toMatchObject({ taskId: 'a', state: 'running' });
    expect(await entries()).toEqual([]);
  });

  it('a heartbeat for a session a stop ended is dropped; an unknown event fails with nothing written', async () => {
    const { w, service, entries } = await withRow(row({}));
    const guard = { taskId: 'a', sessionStartedAt: ago(600), segmentStartedAt: ago(600) };
    const timer = service.store.getState().timer as TimerRow;
    expect((await service.applyEvent({ type: 'heartbeat' }, { ...guard, sessionStartedAt: timer.sessionStartedAt, segmentStartedAt: timer.segmentStartedAt }))?.ok).toBe(true);
    await service.run('timer.stop', { taskId: 'a' });
    expect(await service.applyEvent({ type: 'heartbeat' }, { ...guard, sessionStartedAt: timer.sessionStartedAt, segmentStartedAt: timer.segmentStartedAt })).toBeNull();
    const before = (await entries()).length;
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const out = await service.applyEvent({ type: 'bogus' } as never);
    error.mockRestore();
    expect(out?.ok).toBe(false);
    expect(lastToast(w)).toMatchObject({ key: 'toast.saveFailed' });
    expect((await entries()).length).toBe(before);
  });

  it('editing the time spent adds one adjustment, and undo takes it back', async () => {
    const w = await store.open(seed);
    const service = timerService(w.app);
    expect((await service.run('time.editSpent', { taskId: 'a', totalSeconds: 1800 })).ok).toBe(true);
    expect(service.store.getState().entries).toEqual([{ taskId: 'a', seconds: 1800, deletedAt: null }]);
    await w.app.undo.run();
    await service.reload();
    expect(service.store.getState().entries.find((e) => e.taskId === 'a')?.seconds ?? 0).toBe(0);
    expect((await service.run('time.editSpent', { taskId: 'a', totalSeconds: -5 })).ok).toBe(false);
  });

  it.each([[0, 0], [20, 1], [95, 2], [3600, 60]])('counts %i seconds as %i session minutes', (seconds, minutes) => {
    expect(sessionMinutes(seconds)).toBe(minutes);
  });
});
