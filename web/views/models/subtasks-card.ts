// A task with its visible subtasks, as the windows that show one task draw it:
// rows of the task card without repeat, missed, comment or timer facts.
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import { liveChildrenOf, subtaskProgress, type Progress } from '../../core/tasks/tree';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { cardStatusOf, taskCardOf, type CardStatus, type TaskCard } from './task-card';
import { rowsById, visibleTasks } from './view-index';

export type SubtasksCard = {
  readonly taskId: string;
  readonly title: string;
  readonly status: CardStatus;
  readonly autoComplete: boolean;
  readonly children: readonly TaskCard[];
  readonly progress: Progress | null;
  readonly readonly: boolean;
  readonly listId: string | null;
};

function subtaskRow(row: TaskRow, model: WorkspaceModel, now: InstantInput, zone?: ZoneFn): TaskCard {
  const card = taskCardOf(row, { model, now, zone, noMissed: true });
  return {
    ...card,
    ownListCount: card.isTopLevel ? card.lists.length : 0,
    firstList: card.lists[0] ?? { id: row.task.listId, name: '', slot: 'gray' },
  };
}

/** Cards by task id, each computed once for this model; null for a task not shown. */
export function taskDetailModel({ model, now, zone }: { readonly model: WorkspaceModel; readonly now: InstantInput; readonly zone?: ZoneFn }) {
  const rows = rowsById(model);
  const tasks = visibleTasks(model);
  const cards = new Map<string, SubtasksCard | null>();
  const build = (taskId: string): SubtasksCard | null => {
    const row = rows.get(taskId);
    if (row === undefined) return null;
    const children = [...liveChildrenOf(tasks, taskId)]
      .sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : 1))
      .flatMap((kid) => {
        const kidRow = rows.get(kid.id);
        return kidRow === undefined ? [] : [subtaskRow(kidRow, model, now, zone)];
      });
    return {
      taskId,
      title: row.task.title,
      status: cardStatusOf(row.task.status),
      autoComplete: row.task.autoComplete,
      children,
      progress: subtaskProgress(tasks, taskId),
      readonly: row.access === 'viewer',
      listId: row.listIds[0] ?? null,
    };
  };
  return {
    card(taskId: string): SubtasksCard | null {
      if (!cards.has(taskId)) cards.set(taskId, build(taskId));
      return cards.get(taskId) ?? null;
    },
  };
}
