// Stops the running timer when a command completes or deletes the task it runs on.
import type { IdGenerator } from '../../core/ids';
import type { Task, TimerState } from '../../core/records/records';
import { timerMachine } from '../../core/timer/timer-machine';
import { timerEffectsToWrites } from '../../core/timer/timer-writes';
import type { WriteOp } from '../store-shapes';

export interface TimerInput {
  readonly state: TimerState | null;
  readonly deviceId: string;
}

export interface TimerStop {
  writes: WriteOp[];
  events: WriteOp[];
  /** The row as it ran before the stop. */
  timer: TimerState;
}

/** The stop writes when the timer runs on one of the tasks, else null. */
export function stopTimerFor(
  timer: TimerInput | null | undefined,
  taskIds: ReadonlySet<string>,
  tasks: readonly Task[],
  now: string,
  ids: IdGenerator,
): TimerStop | null {
  const row = timer?.state ?? null;
  if (!timer || !row || !taskIds.has(row.taskId)) return null;
  const result = timerMachine(row, { type: 'stop' }, now);
  const titleOf = (id: string) => tasks.find((t) => t.id === id)?.title ?? '';
  const out = timerEffectsToWrites(row, result, { ids, now, deviceId: timer.deviceId, titleOf });
  return { writes: [...out.writes], events: [...out.events], timer: row };
}
