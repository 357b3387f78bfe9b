// What the task editor shows of one task, the lists and tags it offers,
// and the facts a task row carries.
import { roleOfList } from '../../core/access/share-index';
import { addDays, daysBetween, weekdayOf } from '../../core/calendar/local-date';
import { localDateOf, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import { parseDuration } from '../../core/duration';
import { levelRank } from '../../core/levels';
import type { Task } from '../../core/records/records';
import { dueChangePatch, recurrencePatch } from '../../core/recurrence/patches';
import { ruleForPreset, weekdayOrdinalOf } from '../../core/recurrence/presets';
import { missedOccurrences, nextOccurrenceAfter } from '../../core/recurrence/series';
import { normalizeTagName } from '../../core/tag-names';
import { checkTaskDates } from '../../core/tasks/dates';
import { dueDateOf, dueStateOf, quadrantOf } from '../../core/tasks/due';
import { hasLiveChildren, subtaskProgress, subtreeEffort } from '../../core/tasks/tree';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { colourSlot } from './colour-slot';
import { cardStatusOf, NO_LIST, type CardList, type RepeatTexts } from './task-card';
import { rowsById, visibleTasks } from './view-index';

export const editorRules = Object.freeze({
  datesValid: checkTaskDates,
  dueChange: dueChangePatch,
  repeatChoice: recurrencePatch,
  presetRule: ruleForPreset,
  nextOccurrence: nextOccurrenceAfter,
  weekdayOf,
  weekdayOrdinal: weekdayOrdinalOf,
  addDays,
  dayDiff: daysBetween,
  parseDuration,
  normaliseTagName: normalizeTagName,
});

type NamedList = { readonly id: string; readonly name: string; readonly color: string | null };

function detailsOf(model: WorkspaceModel, row: TaskRow, now: InstantInput, zone?: ZoneFn) {
  const { task } = row;
  const tasks = visibleTasks(model);
  const derived = task.autoComplete && hasLiveChildren(tasks, task.id);
  const entries = row.listIds.map((id) => model.lists.find((l) => l.list.id === id)).filter((l) => l !== undefined);
  const projects = new Set<string>();
  for (const entry of entries) {
    for (const projectId of entry.projectIds) {
      const project = model.projects.find((p) => p.project.id === projectId);
      if (project !== undefined && !project.hidden) projects.add(project.project.name);
    }
  }
  return {
    id: task.id,
    title: task.title,
    status: cardStatusOf(task.status),
    derived,
    isSubtask: task.parentId !== null,
    lists: entries.map((l): NamedList => ({ id: l.list.id, name: l.list.title, color: l.list.color })),
    projects: [...projects],
    dueDate: task.dueDate,
    dueTime: task.dueTime,
    reminderOffsetMin: task.reminderOffsetMin,
    startDate: task.startDate,
    recurrence: task.recurrence,
    dueState: dueStateOf(task, now, zone),
    importance: levelRank[task.importance],
    urgency: levelRank[task.urgency],
    quadrant: quadrantOf(task.importance, task.urgency) ?? 'none',
    effort: task.effort,
    effortRollup: derived ? subtreeEffort(tasks, task.id) : null,
    estimateSeconds: task.estimateSeconds,
    tags: task.tags.map(({ id, name }) => ({ id, name })),
    notes: task.notes ?? '',
    readonly: row.access === 'viewer',
  };
}

export type TaskDetails = ReturnType<typeof detailsOf>;

export function taskDetailsModel({ model, now, zone }: { model: WorkspaceModel; now: InstantInput; zone?: ZoneFn }) {
  const rows = rowsById(model);
  const memo = new Map<string, TaskDetails | null>();
  const tags = new Map<string, { id: string; name: string }>();
  for (const row of model.tasks) for (const tag of row.task.tags) if (!tags.has(tag.id)) tags.set(tag.id, { id: tag.id, name: tag.name });
  return {
    task(id: string): TaskDetails | null {
      if (!memo.has(id)) {
        const row = rows.get(id);
        memo.set(id, row === undefined ? null : detailsOf(model, row, now, zone));
      }
      return memo.get(id) ?? null;
    },
    offeredLists: model.lists
      .filter((l) => l.lock === 'none' && !l.hidden && roleOfList(l.list.id, model.access.shares) !== 'viewer')
      .map((l): NamedList => ({ id: l.list.id, name: l.list.title, color: l.list.color })),
    tags: [...tags.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)),
    today: localDateOf(now, zone),
    rules: editorRules,
  };
}

export type RowFactsOptions = {
  readonly now: InstantInput;
  readonly repeat?: (task: Task) => RepeatTexts | null;
  readonly comments?: ReadonlyMap<string, number>;
};

/** A row's facts from a given task set, its visible lists and a fallback list for rows without one. */
export function taskRowFacts(
  row: TaskRow,
  options: RowFactsOptions,
  zone: ZoneFn | undefined,
  nodes: readonly Task[],
  lists: ReadonlyMap<string, { readonly name: string; readonly color: string | null }>,
  fallbackListId: string,
) {
  const { task } = row;
  const date = dueDateOf(task);
  const shown: CardList[] = row.listIds
    .filter((id) => lists.has(id))
    .map((id) => ({ id, name: lists.get(id)?.name ?? '', slot: colourSlot(lists.get(id)?.color) }));
  const isTopLevel = task.parentId === null;
  return {
    id: task.id,
    title: task.title,
    status: cardStatusOf(task.status),
    dueState: dueStateOf(task, options.now, zone),
    due: date === null ? null : { date, time: task.dueTime ?? null },
    start: task.startDate ?? null,
    repeat: task.recurrence === null ? null : (options.repeat?.(task) ?? null),
    missed: missedOccurrences(task, options.now, zone),
    lists: shown,
    ownListCount: isTopLevel ? row.listIds.length : 0,
    isTopLevel,
    progress: subtaskProgress(nodes, task.id),
    autoComplete: task.autoComplete,
    tags: task.tags.map(({ id, name }) => ({ id, name })),
    effort: task.effort,
    comments: options.comments?.get(task.id) ?? 0,
    quadrant: quadrantOf(task.importance, task.urgency) ?? 'none',
    timer: null,
    hasChildren: hasLiveChildren(nodes, task.id),
    firstList: shown[0] ?? { ...NO_LIST, id: fallbackListId },
    readonly: row.access === 'viewer',
  };
}
