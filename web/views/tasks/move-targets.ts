// The move submenu of each view, the move a chosen entry's key asks for, and
// the toast that names a move. A key is the task id, a bar and the target.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import type { Level } from '../../core/levels';
import { quadrantOf } from '../../core/tasks/due';
import type { ViewMove } from '../../commands/families/view-moves';
import type { Quadrant } from '../../commands/families/links-nav';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';

export type MoveView = 'board' | 'matrix' | 'timeline' | 'calendar' | 'upcoming' | 'dashboard' | 'activity';
export type BoardGrouping = 'status' | 'priority' | 'importance' | 'urgency';

/** What menus and moves read of a live task. */
export type TaskFacts = {
  readonly id: string;
  readonly title: string;
  readonly status: 'todo' | 'in_progress' | 'done';
  readonly importance: Level;
  readonly urgency: Level;
  readonly dueDate: LocalDate | null;
  readonly startDate: LocalDate | null;
  readonly autoParent: boolean;
};

export type MoveContext = {
  readonly today: LocalDate;
  /** First day of the week, 0 (Sunday) to 6. */
  readonly weekFirst: number;
  readonly dir: 'ltr' | 'rtl';
  readonly grouping?: BoardGrouping;
  /** The medium date text of a hint. */
  readonly mediumDate?: (date: LocalDate) => string;
};

export const QUADRANTS: readonly Quadrant[] = ['do', 'schedule', 'delegate', 'drop', 'none'];
const LEVELS: readonly Level[] = ['high', 'medium', 'low', 'none'];
const STATUS_KEYS = { todo: 'todo', wip: 'in_progress', done: 'done' } as const;
const LEVEL_NUMBER: Readonly<Record<Level, number>> = { none: 0, low: 1, medium: 2, high: 3 };

export const moveKey = (taskId: string, target: string | number): string => `${taskId}|${target}`;

/** The task id and the target of a key; the last bar separates them. */
export function splitMoveKey(key: string): { taskId: string; target: string } | null {
  const at = key.lastIndexOf('|');
  if (at <= 0 || at === key.length - 1) return null;
  return { taskId: key.slice(0, at), target: key.slice(at + 1) };
}

const dayOf = (date: string): number => new Date(`${date}T00:00:00Z`).getUTCDay();

/** Days from today to the next first day of the week: 1 to 7. */
export function daysToNextWeek(today: LocalDate, weekFirst: number): number {
  const ahead = (weekFirst - dayOf(today) + 7) % 7;
  return ahead === 0 ? 7 : ahead;
}

const radio = (label: string, key: string, checked: boolean, extra: Partial<MenuItem> = {}): MenuItem =>
  ({ label, act: 'move', arg: key, radio: true, checked, ...extra });

function boardTargets(t: TaskFacts, grouping: BoardGrouping): MenuEntry[] {
  if (grouping === 'status') {
    const current = t.status === 'in_progress' ? 'wip' : t.status;
    const off: Partial<MenuItem> = t.autoParent ? { disabled: true, reason: 'board.derivedStatus' } : {};
    return (['todo', 'wip', 'done'] as const).map((s) => radio(`status.${s}`, moveKey(t.id, s), s === current, off));
  }
  if (grouping === 'priority') return matrixTargets(t);
  const field = grouping;
  return LEVELS.map((level) => radio(`${field === 'importance' ? 'imp' : 'urg'}.${LEVEL_NUMBER[level]}`, moveKey(t.id, level), t[field] === level));
}

function matrixTargets(t: TaskFacts): MenuEntry[] {
  const current = quadrantOf(t.importance, t.urgency) ?? 'none';
  return QUADRANTS.map((q) => radio(`prio.${q}`, moveKey(t.id, q), q === current, { icon: `prio.${q}` }));
}

function timelineTargets(t: TaskFacts, dir: 'ltr' | 'rtl'): MenuEntry[] {
  const [earlier, later] = dir === 'rtl' ? ['Alt+→', 'Alt+←'] : ['Alt+←', 'Alt+→'];
  return [
    { label: 'tl.dayEarlier', act: 'move', arg: moveKey(t.id, -1), hint: earlier },
    { label: 'tl.dayLater', act: 'move', arg: moveKey(t.id, 1), hint: later },
    { label: 'tl.weekLater', act: 'move', arg: moveKey(t.id, 7) },
    '-',
    { label: 'tl.pickDates', act: 'pickDateFor', arg: t.id },
  ];
}

function dateTargets(t: TaskFacts, ctx: MoveContext): MenuEntry[] {
  const days: readonly [string, number][] = [['date.today', 0], ['date.tomorrow', 1], ['date.nextWeek', daysToNextWeek(ctx.today, ctx.weekFirst)]];
  return [
    ...days.map(([label, n]) => {
      const date = addDays(ctx.today, n);
      return radio(label, moveKey(t.id, n), t.dueDate === date, ctx.mediumDate ? { hint: ctx.mediumDate(date) } : {});
    }),
    '-',
    { label: 'cal.pickDate', act: 'pickDateFor', arg: t.id },
  ];
}

/** The entries of a view's move submenu for one task. */
export function moveTargets(view: MoveView, task: TaskFacts, ctx: MoveContext): MenuEntry[] {
  switch (view) {
    case 'board': return boardTargets(task, ctx.grouping ?? 'status');
    case 'matrix': return matrixTargets(task);
    case 'timeline': return timelineTargets(task, ctx.dir);
    case 'calendar':
    case 'upcoming': return dateTargets(task, ctx);
    default: return [];
  }
}

/** The label of the entry that opens a view's move submenu, or null for views without one. */
export function moveSubmenuLabel(view: MoveView): string | null {
  const labels: Partial<Record<MoveView, string>> = { board: 'board.moveCol', matrix: 'prio.label', calendar: 'cal.reschedule', upcoming: 'cal.reschedule', timeline: 'tl.moveDates' };
  return labels[view] ?? null;
}

const INTEGER = /^-?\d{1,4}$/;

function boardMove(taskId: string, target: string, grouping: BoardGrouping): ViewMove | null {
  if (grouping === 'status') {
    const status = Object.hasOwn(STATUS_KEYS, target) ? STATUS_KEYS[target as keyof typeof STATUS_KEYS] : undefined;
    return status === undefined ? null : { kind: 'boardStatus', taskId, status };
  }
  if (grouping === 'priority') return (QUADRANTS as readonly string[]).includes(target) ? { kind: 'quadrant', taskId, quadrant: target as Quadrant } : null;
  return (LEVELS as readonly string[]).includes(target) ? { kind: 'boardLevel', taskId, field: grouping, level: target as Level } : null;
}

/** The move a menu key asks for in a view, or null for anything else. */
export function parseMoveKey(view: MoveView, key: string, ctx: Pick<MoveContext, 'today' | 'grouping'>): ViewMove | null {
  const parts = splitMoveKey(key);
  if (parts === null) return null;
  const { taskId, target } = parts;
  switch (view) {
    case 'board': return boardMove(taskId, target, ctx.grouping ?? 'status');
    case 'matrix': return (QUADRANTS as readonly string[]).includes(target) ? { kind: 'quadrant', taskId, quadrant: target as Quadrant } : null;
    case 'timeline': return INTEGER.test(target) ? { kind: 'timelineMove', taskId, days: Number(target) } : null;
    case 'calendar':
    case 'upcoming': return INTEGER.test(target) ? { kind: 'calendarDay', taskId, date: addDays(ctx.today, Number(target)) } : null;
    default: return null;
  }
}
