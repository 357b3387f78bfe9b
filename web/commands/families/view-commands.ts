// The two commands the views run on a task: complete or reopen it, and move
// it to another column, quadrant, day or range, each undoable under its toast.
import { z } from 'zod';
import type { IdGenerator } from '../../core/ids';
import { emptyResult, type CommandFamily, type CommandResult, type FieldExpectation, type Params } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import { define, taskTitle } from './define';
import { liveTaskOf } from './shared';
import { setTaskStatus } from './status';
import { applyViewMove, type ViewMove } from './view-moves';

export const viewCommandIds = Object.freeze({ toggleDone: 'view.toggleDone', move: 'view.move' } as const);

export type ViewMoveArgs = {
  readonly move: ViewMove;
  readonly weekInfo: { readonly first: number; readonly weekend?: readonly number[] };
  readonly toast: { readonly key: string; readonly params?: Params };
};

const day = z.number().int().transform((n) => ((n % 7) + 7) % 7);
const moveArgs = z.object({
  move: z.custom<ViewMove>((v) => typeof v === 'object' && v !== null && typeof (v as { kind?: unknown }).kind === 'string' && typeof (v as { taskId?: unknown }).taskId === 'string'),
  weekInfo: z.object({ first: day, weekend: z.array(day).optional() }),
  toast: z.object({ key: z.string(), params: z.record(z.unknown()).optional() }),
});

const UNDO_ICONS: Readonly<Record<ViewMove['kind'], string>> = {
  quadrant: 'field.priority', boardLevel: 'field.priority', boardStatus: 'act.move',
  timelineMove: 'field.start', timelineResize: 'field.start',
  calendarDay: 'field.due', calendarSlot: 'field.due', calendarAllDay: 'field.due', upcomingBucket: 'field.due',
};

function planMove(snapshot: DataSnapshot, a: z.infer<typeof moveArgs>, now: string, ids: IdGenerator): CommandResult {
  const week = { firstDay: a.weekInfo.first, weekend: a.weekInfo.weekend };
  const answer = applyViewMove({ tasks: snapshot.tasks, weekInfo: week }, a.move, new Date(now), ids);
  if (!answer.ok) return emptyResult;
  const label = { key: a.toast.key, params: a.toast.params ?? {} };
  if (answer.kind === 'delegate') {
    const before = liveTaskOf(snapshot.tasks, answer.input.taskId)?.status;
    const result = setTaskStatus(snapshot, answer.input.taskId, answer.input.status, now, ids);
    // Completing and reopening keep the status command's own undo label.
    if (!result.undo || before === 'done' || answer.input.status === 'done') return result;
    return { ...result, undo: { ...result.undo, labelKey: label.key, labelParams: label.params } };
  }
  const [{ id, patch }] = answer.patches;
  const fieldExpectations: FieldExpectation[] = Object.entries(patch).map(([field, written]) => ({ entity: 'task', id, field, written }));
  return {
    patches: [{ entity: 'task', id, patch }],
    writes: answer.writes,
    events: answer.events,
    undo: { labelKey: label.key, labelParams: label.params, inverse: answer.undo.writes, fieldExpectations },
  };
}

export const VIEW_COMMANDS: CommandFamily = Object.freeze({
  [viewCommandIds.toggleDone]: define(viewCommandIds.toggleDone, z.object({ taskId: z.string().min(1) }), {
    run(s, a, now, ids) {
      const task = liveTaskOf(s.tasks, a.taskId);
      return setTaskStatus(s, a.taskId, task?.status === 'done' ? 'todo' : 'done', now, ids);
    },
    error: { saved: (a, s) => taskTitle(s, a.taskId) },
    undoIcon: () => 'act.check',
  }),
  [viewCommandIds.move]: define(viewCommandIds.move, moveArgs, {
    run: planMove,
    error: { saved: (a, s) => taskTitle(s, a.move.taskId) },
    undoIcon: (a) => UNDO_ICONS[a.move.kind],
  }),
});

/** The refusal a move would meet, or null when it would apply; nothing is written. */
export function checkViewMove(snapshot: DataSnapshot, move: ViewMove, week: ViewMoveArgs['weekInfo'], now: Date): string | null {
  let n = 0;
  const scratch: IdGenerator = { next: (prefix) => `${prefix}_dry${(n += 1)}` };
  const answer = applyViewMove({ tasks: snapshot.tasks, weekInfo: { firstDay: week.first, weekend: week.weekend } }, move, now, scratch);
  return answer.ok ? null : answer.reason;
}
