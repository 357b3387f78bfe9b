// One task as every row, card, chip and bar draws it.
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { LocalDate } from '../../core/calendar/local-date';
import type { Quadrant } from '../../core/records/fields';
import type { Task } from '../../core/records/records';
import { missedOccurrences } from '../../core/recurrence/series';
import { dueDateOf, dueStateOf, quadrantOf, type DueState } from '../../core/tasks/due';
import { hasLiveChildren, subtaskProgress, type Progress } from '../../core/tasks/tree';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { colourSlot, type ColourSlot } from './colour-slot';
import { visibleTasks } from './view-index';

export type CardStatus = 'todo' | 'wip' | 'done';
export type CardList = { readonly id: string; readonly name: string; readonly slot: ColourSlot };
export type RepeatTexts = { readonly short: string; readonly full: string };

export type TaskCard = {
  readonly id: string;
  readonly title: string;
  readonly status: CardStatus;
  readonly dueState: DueState | null;
  readonly due: { readonly date: LocalDate; readonly time: string | null } | null;
  readonly start: string | null;
  readonly repeat: RepeatTexts | null;
  readonly missed: number;
  readonly lists: readonly CardList[];
  readonly ownListCount: number;
  readonly isTopLevel: boolean;
  readonly progress: Progress | null;
  readonly autoComplete: boolean;
  readonly tags: readonly { readonly id: string; readonly name: string }[];
  readonly effort: number;
  readonly comments: number;
  readonly quadrant: Quadrant | 'none';
  readonly timer: { readonly running: true; readonly totalMin: number } | null;
  readonly hasChildren: boolean;
  readonly firstList: CardList;
  readonly readonly: boolean;
};

/** What a view knows beyond the model. */
export type CardFacts = {
  readonly comments?: ReadonlyMap<string, number>;
  readonly timer?: { readonly taskId: string; readonly totalMin: number } | null;
  readonly repeat?: (task: Task) => RepeatTexts | null;
};

export type CardContext = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly facts?: CardFacts;
  /** The matrix and the timeline never show missed occurrences. */
  readonly noMissed?: boolean;
};

export const cardStatusOf = (status: string): CardStatus =>
  status === 'in_progress' ? 'wip' : status === 'done' ? 'done' : 'todo';

export const NO_LIST: CardList = Object.freeze({ id: '', name: '', slot: 'gray' });

const listCache = new WeakMap<WorkspaceModel['lists'], Map<string, CardList>>();

/** Chips of the lists the session shows, by id. */
function shownLists(model: WorkspaceModel): ReadonlyMap<string, CardList> {
  let lists = listCache.get(model.lists);
  if (lists === undefined) {
    lists = new Map();
    for (const l of model.lists) if (!l.hidden) lists.set(l.list.id, { id: l.list.id, name: l.list.title, slot: colourSlot(l.list.color) });
    listCache.set(model.lists, lists);
  }
  return lists;
}

export function cardListsOf(model: WorkspaceModel, row: TaskRow): CardList[] {
  const shown = shownLists(model);
  const out: CardList[] = [];
  for (const id of row.listIds) {
    const chip = shown.get(id);
    if (chip !== undefined) out.push(chip);
  }
  return out;
}

export function taskCardOf(row: TaskRow, context: CardContext): TaskCard {
  const { model, now, zone, facts = {} } = context;
  const { task } = row;
  const tasks = visibleTasks(model);
  const date = dueDateOf(task);
  const lists = cardListsOf(model, row);
  const isTopLevel = task.parentId === null;
  const timer = facts.timer;
  return {
    id: task.id,
    title: task.title,
    status: cardStatusOf(task.status),
    dueState: dueStateOf(task, now, zone),
    due: date === null ? null : { date, time: task.dueTime ?? null },
    start: task.startDate ?? null,
    repeat: task.recurrence === null ? null : (facts.repeat?.(task) ?? null),
    missed: context.noMissed ? 0 : missedOccurrences(task, now, zone),
    lists,
    ownListCount: isTopLevel ? (model.rootListIds.get(task.id) ?? [task.listId]).length : 0,
    isTopLevel,
    progress: subtaskProgress(tasks, task.id),
    autoComplete: task.autoComplete,
    tags: task.tags.map(({ id, name }) => ({ id, name })),
    effort: task.effort,
    comments: facts.comments?.get(task.id) ?? 0,
    quadrant: quadrantOf(task.importance, task.urgency) ?? 'none',
    timer: timer != null && timer.taskId === task.id ? { running: true, totalMin: timer.totalMin } : null,
    hasChildren: hasLiveChildren(tasks, task.id),
    firstList: lists[0] ?? NO_LIST,
    readonly: row.access === 'viewer',
  };
}
