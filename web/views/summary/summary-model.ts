// The summary panel's model: today's progress, the streak, the week's work,
// overdue and due-today tasks of the scope, and what the week summary reads.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, zoneOffsetMinutes, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import { weekStartOf } from '../../core/tasks/due';
import { groupByDateBucket } from '../../core/tasks/scope';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { summaryFigures, type CompletionEvent } from '../dashboard/dashboard-stats';
import { projectScopeOf } from '../models/read-queries';
import { taskCardOf, type CardFacts, type TaskCard } from '../models/task-card';
import { rowsById, visibleTasks } from '../models/view-index';

export const DUE_TODAY_SHOWN = 4;

export type SummaryInputForAi = {
  readonly scope: string | null;
  readonly doneThisWeek: number;
  readonly overdue: number;
  readonly tasks: readonly { readonly id: string; readonly title: string }[];
};

export type SummaryModel = {
  readonly scope: { readonly id: string; readonly name: string } | null;
  readonly empty: boolean;
  readonly today: { readonly done: number; readonly total: number };
  readonly streak: number;
  readonly doneThisWeek: number;
  readonly delta: number;
  readonly week: { readonly start: LocalDate; readonly end: LocalDate };
  readonly pointsThisWeek: number;
  readonly openPoints: number;
  readonly overdue: number;
  readonly dueTodayCount: number;
  readonly dueToday: readonly TaskCard[];
  readonly lockedOut: boolean;
  readonly summaryInput: SummaryInputForAi;
};

export type SummaryBuild = {
  readonly model: WorkspaceModel;
  readonly events: readonly CompletionEvent[];
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  /** First day of the week, 0 (Sunday) to 6. */
  readonly weekFirst: number;
  readonly scope: string | null;
  readonly compareTitles: (a: string, b: string) => number;
  readonly facts?: CardFacts;
};

function countingFacts(model: WorkspaceModel, scope: string | null) {
  const rows = rowsById(model);
  const projectsOf = new Map(model.lists.map((l) => [l.list.id, l.projectIds]));
  return {
    tasks: visibleTasks(model),
    homeListsOf: (id: string) => model.rootListIds.get(id) ?? rows.get(id)?.listIds ?? [],
    projectsOfList: (listId: string) => projectsOf.get(listId) ?? [],
    visibleProjects: new Set(model.projects.filter((p) => !p.hidden).map((p) => p.project.id)),
    scope,
  };
}

/** A done task in the scope: one of its home lists belongs to the scope project. */
function anyDoneInScope(model: WorkspaceModel, scope: string | null): boolean {
  if (scope === null) return model.tasks.some((r) => r.task.status === 'done');
  const scoped = new Set(model.lists.filter((l) => l.projectIds.includes(scope)).map((l) => l.list.id));
  return model.tasks.some((r) => r.task.status === 'done' && r.listIds.some((id) => scoped.has(id)));
}

export function summaryModel(b: SummaryBuild): SummaryModel {
  const zone = b.zone ?? zoneOffsetMinutes;
  const today = localDateOf(b.now, zone);
  const week = { firstDay: b.weekFirst };
  const figures = summaryFigures({ ...countingFacts(b.model, b.scope), events: b.events, zone, now: b.now, week });
  const buckets = groupByDateBucket(visibleTasks(b.model), {
    scope: projectScopeOf(b.model, b.scope), today, week, compareTitles: b.compareTitles,
  });
  const rowsOf = (name: 'today' | 'overdue') => buckets.find((g) => g.bucket === name)?.rows ?? [];
  const todayRows = rowsOf('today');
  const byId = rowsById(b.model);
  const cards = todayRows.slice(0, DUE_TODAY_SHOWN).flatMap((r) => {
    const row = byId.get(r.task.id);
    return row ? [taskCardOf(row, { model: b.model, now: b.now, zone, facts: b.facts })] : [];
  });
  const project = b.scope === null ? undefined : b.model.projects.find((p) => p.project.id === b.scope);
  const start = weekStartOf(today, week);
  return {
    scope: project ? { id: project.project.id, name: project.project.name } : null,
    empty: !anyDoneInScope(b.model, b.scope) && figures.streak === 0 && figures.doneThisWeek === 0
      && figures.doneLastWeek === 0 && figures.today.done === 0,
    today: figures.today,
    streak: figures.streak,
    doneThisWeek: figures.doneThisWeek,
    delta: figures.doneThisWeek - figures.doneLastWeek,
    week: { start, end: addDays(start, 6) },
    pointsThisWeek: figures.pointsThisWeek,
    openPoints: figures.openPoints,
    overdue: figures.overdue,
    dueTodayCount: todayRows.length,
    dueToday: cards,
    lockedOut: b.model.lists.some((l) => l.hidden && (b.scope === null || l.projectIds.includes(b.scope))),
    summaryInput: {
      scope: b.scope,
      doneThisWeek: figures.doneThisWeek,
      overdue: figures.overdue,
      tasks: [...todayRows, ...rowsOf('overdue')].map((r) => ({ id: r.task.id, title: r.task.title })),
    },
  };
}
