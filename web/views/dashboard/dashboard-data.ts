// The dashboard's inputs gathered from the workspace model, the completion
// events of the store and the work timer. Pure but for `readCompletions`.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { zoneOffsetMinutes } from '../../core/calendar/zone';
import type { TimerStoreState } from '../../app/timer/timer-service';
import type { CompletionEvent, DashboardInput, DashboardPeriod } from './dashboard-stats';

export const COMPLETION_KINDS = Object.freeze(['done', 'recurrenceRolled'] as const);
export const COMPLETION_READ_LIMIT = 5000;

type ActivityReader = {
  readonly activity: { listRecent(filter: { kinds: readonly string[] }, page: { limit: number }): Promise<readonly CompletionEvent[]> };
};

const readerOf = (repos: unknown): ActivityReader | null => {
  const r = repos as Partial<ActivityReader> | null;
  return r && typeof r.activity?.listRecent === 'function' ? (r as ActivityReader) : null;
};

/** The most recent completion events; none when there is no store or the read fails. */
export async function readCompletions(repos: unknown): Promise<readonly CompletionEvent[]> {
  const reader = readerOf(repos);
  if (!reader) return [];
  try {
    return await reader.activity.listRecent({ kinds: [...COMPLETION_KINDS] }, { limit: COMPLETION_READ_LIMIT });
  } catch {
    console.warn('[dashboard] completion events could not be read; the history shows empty');
    return [];
  }
}

/** Tag names in the order the model first uses them. */
export function tagOrderOf(model: WorkspaceModel): string[] {
  const seen = new Set<string>();
  for (const row of model.tasks) for (const tag of row.task.tags) seen.add(tag.name);
  return [...seen];
}

export type Surroundings = {
  readonly events: readonly CompletionEvent[];
  readonly timer: Pick<TimerStoreState, 'timer' | 'entries'>;
  readonly now: Date;
  readonly firstDay: number;
  readonly compareNames: (a: string, b: string) => number;
  readonly period: DashboardPeriod;
  readonly capacity: number;
  readonly scope: string | null;
};

export function dashboardInputOf(model: WorkspaceModel, s: Surroundings): DashboardInput {
  const projectsByList = new Map(model.lists.map((l) => [l.list.id, l.projectIds]));
  const homeByTask = new Map(model.tasks.map((r) => [r.task.id, r.task.listId]));
  const running = s.timer.timer && s.timer.timer.state === 'running' ? s.timer.timer : null;
  return {
    tasks: model.tasks.map((r) => r.task),
    events: s.events,
    homeListsOf: (id) => model.rootListIds.get(id) ?? (homeByTask.has(id) ? [homeByTask.get(id) as string] : []),
    projectsOfList: (id) => projectsByList.get(id) ?? [],
    visibleProjects: new Set(model.projects.filter((p) => !p.hidden).map((p) => p.project.id)),
    scope: s.scope,
    projectIds: model.projects.map((p) => p.project.id),
    tagOrder: tagOrderOf(model),
    compareNames: s.compareNames,
    zone: zoneOffsetMinutes,
    timeTotals: new Map(s.timer.entries.map((e) => [e.taskId, e.seconds])),
    running: running ? { taskId: running.taskId, segmentStartedAt: running.segmentStartedAt } : null,
    now: s.now,
    week: { firstDay: s.firstDay },
    period: s.period,
    capacity: s.capacity,
  };
}
