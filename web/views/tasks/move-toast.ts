// The toast that names a move in the board, matrix and upcoming views; it is
// also the move's undo label.
import type { Level } from '../../core/levels';
import type { Params } from '../../i18n/types';
import type { DateBucket } from '../../core/tasks/due';
import type { ViewMove } from '../../commands/families/view-moves';
import { quadrantMoveNote } from '../matrix/matrix-model';
import type { TaskFacts } from './move-targets';

export type Tt = (key: string, params?: Params) => string;
export type MoveToast = { readonly key: string; readonly params: Readonly<Record<string, unknown>> };

const LEVEL_DIGIT: Readonly<Record<Level, number>> = { none: 0, low: 1, medium: 2, high: 3 };
const STATUS_NAME = { todo: 'status.todo', in_progress: 'status.wip', done: 'status.done' } as const;
const BUCKET_NAME: Partial<Record<DateBucket, string>> = {
  today: 'up.today', tomorrow: 'up.tomorrow', laterThisWeek: 'up.week', nextWeek: 'up.next', later: 'up.later',
};

/** A board level column's name: "Importance: High", or "No importance" for none. */
export function levelColumnName(tt: Tt, field: 'importance' | 'urgency', level: Level): string {
  const axis = field === 'importance' ? 'imp' : 'urg';
  if (level === 'none') return tt(`board.notSet.${axis}`);
  return tt(field === 'importance' ? 'board.colImp' : 'board.colUrg', { level: tt(`${axis}.${LEVEL_DIGIT[level]}`) });
}

/** The toast of a move, or null for kinds these views never run. */
export function moveToastOf(move: ViewMove, task: Pick<TaskFacts, 'title' | 'importance' | 'urgency'>, tt: Tt): MoveToast | null {
  const title = task.title;
  switch (move.kind) {
    case 'boardStatus': return { key: 'toast.moved', params: { title, list: tt(STATUS_NAME[move.status]) } };
    case 'boardLevel': return { key: 'toast.moved', params: { title, list: levelColumnName(tt, move.field, move.level) } };
    case 'quadrant': {
      const note = quadrantMoveNote(task, move.quadrant, (axis, level) => tt(`${axis}.${LEVEL_DIGIT[level]}`));
      if (move.quadrant === 'none') return note;
      return { key: 'mx.moved', params: { title, q: tt(`prio.${move.quadrant}`), toastDetail: note } };
    }
    case 'upcomingBucket': {
      if (move.bucket === 'noDate') return { key: 'toast.dueCleared', params: {} };
      const name = BUCKET_NAME[move.bucket];
      return name ? { key: 'toast.moved', params: { title, list: tt(name) } } : null;
    }
    // A day text is shown as a medium date by the toast.
    case 'calendarDay':
    case 'calendarSlot':
    case 'calendarAllDay': return { key: 'cal.rescheduled', params: { title, date: move.date } };
    default: return null;
  }
}
