// Turns a timer machine result into the store writes and activity events of one command run.
import type { Instant } from '../calendar/zone';
import type { IdGenerator } from '../ids';
import { jsonText, type TimerEffect, type TimerResult, type TimerRow } from './timer-machine';

// Shaped like the store's write operations of the same kinds, so its union can take them as they are.
export type TimeEntryInsertOp = {
  readonly kind: 'timeEntry.insert';
  readonly row: {
    readonly id: string;
    readonly taskId: string;
    readonly kind: 'session';
    readonly seconds: number;
    readonly startedAt: Instant;
    readonly endedAt: Instant;
    readonly deviceId: string;
    readonly authorId: null;
  };
};

export type TimerActivityKind =
  | 'timerStarted'
  | 'timerResumed'
  | 'timerPaused'
  | 'timerStopped'
  | 'idleTimeKept'
  | 'idleTimeDiscarded';

export type EventAppendOp = {
  readonly kind: 'event.append';
  readonly row: {
    readonly id: string;
    readonly at: Instant;
    readonly entityType: 'task';
    readonly entityId: string;
    readonly taskId: string;
    readonly kind: TimerActivityKind;
    readonly payload: Readonly<Record<string, string | number>>;
  };
};

export type TimerRowOp =
  | { readonly kind: 'timer.set'; readonly state: TimerRow }
  | { readonly kind: 'timer.clear' }
  | { readonly kind: 'timer.heartbeat'; readonly at: Instant };

export type TimerOp = TimeEntryInsertOp | TimerRowOp;

export type TimerWrites = { readonly writes: readonly TimerOp[]; readonly events: readonly EventAppendOp[] };

export type TimerWriteContext = {
  readonly ids: IdGenerator;
  readonly now: Instant;
  readonly deviceId: string;
  /** The task's title in the command snapshot, empty when unknown. */
  readonly titleOf: (taskId: string) => string;
};

const ROW_FIELDS = [
  'taskId', 'state', 'sessionStartedAt', 'segmentStartedAt', 'bankedS', 'pausedAt',
  'pauseReason', 'idlePendingS', 'focusStartedAt', 'focusLengthMin', 'focusState', 'lastAliveAt',
] as const satisfies readonly (keyof TimerRow)[];

function sameRow(a: TimerRow, b: TimerRow | null): boolean {
  return b !== null && ROW_FIELDS.every((field) => a[field] === b[field]);
}

function activityPayload(effect: Exclude<TimerEffect, { kind: 'bank' | 'heartbeat' }>, title: string): Record<string, string | number> {
  switch (effect.kind) {
    case 'timerPaused':
      return { taskTitle: title, reason: effect.reason };
    case 'timerStopped':
      return { taskTitle: title, durationSeconds: effect.durationSeconds };
    case 'idleTimeKept':
    case 'idleTimeDiscarded':
      return { taskTitle: title, seconds: effect.seconds };
    default:
      return { taskTitle: title };
  }
}

function rowWrite(previous: TimerRow | null, next: TimerRow | null, heartbeatAt: Instant | null): TimerRowOp | null {
  if (heartbeatAt !== null && next !== null && previous !== null && next.taskId === previous.taskId) {
    return { kind: 'timer.heartbeat', at: heartbeatAt };
  }
  if (next === null) return previous === null ? null : { kind: 'timer.clear' };
  return sameRow(next, previous) ? null : { kind: 'timer.set', state: next };
}

/** Time entries first and the row write last; activity events apart, all in effect order. */
export function timerEffectsToWrites(previousRow: TimerRow | null, result: TimerResult, context: TimerWriteContext): TimerWrites {
  if (result.ignored) return { writes: [], events: [] };
  const entries: TimeEntryInsertOp[] = [];
  const events: EventAppendOp[] = [];
  let heartbeatAt: Instant | null = null;
  for (const effect of result.effects) {
    switch (effect.kind) {
      case 'bank':
        entries.push({
          kind: 'timeEntry.insert',
          row: {
            id: context.ids.next('te'),
            taskId: effect.taskId,
            kind: 'session',
            seconds: effect.seconds,
            startedAt: effect.startedAt,
            endedAt: effect.endedAt,
            deviceId: context.deviceId,
            authorId: null,
          },
        });
        break;
      case 'heartbeat':
        heartbeatAt = effect.at;
        break;
      case 'timerStarted':
      case 'timerResumed':
      case 'timerPaused':
      case 'timerStopped':
      case 'idleTimeKept':
      case 'idleTimeDiscarded':
        events.push({
          kind: 'event.append',
          row: {
            id: context.ids.next('evt'),
            at: context.now,
            entityType: 'task',
            entityId: effect.taskId,
            taskId: effect.taskId,
            kind: effect.kind,
            payload: activityPayload(effect, context.titleOf(effect.taskId)),
          },
        });
        break;
      default:
        throw new RangeError(`unknown timer effect ${jsonText(effect satisfies never)}`);
    }
  }
  const last = rowWrite(previousRow, result.row, heartbeatAt);
  return { writes: last === null ? entries : [...entries, last], events };
}
