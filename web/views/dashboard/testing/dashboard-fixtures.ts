// Small builders for dashboard cases: tasks, completion events and the input
// around them, on a fixed day (Thursday 5 March 2026, UTC, weeks from Monday).
import { fixedZone } from '../../../core/calendar/zone';
import type { DashboardInput, StatsTask, CompletionEvent } from '../dashboard-stats';

export const TODAY = '2026-03-05';
export const NOW = '2026-03-05T12:00:00.000Z';

export function task(id: string, over: Partial<Omit<StatsTask, 'tags'>> & { tags?: readonly string[] } = {}): StatsTask {
  const { tags = [], ...rest } = over;
  return {
    id, parentId: null, status: 'todo', importance: 'none', urgency: 'none', effort: 0,
    dueDate: null, dueTime: null, estimateSeconds: null, recurrence: null, createdAt: '2026-03-01T09:00:00.000Z',
    ...rest,
    tags: tags.map((name) => ({ name })),
  };
}

let seq = 0;
export function done(taskId: string, date: string, payload: Record<string, unknown> = {}, kind = 'done'): CompletionEvent {
  seq += 1;
  return { id: `evt_${seq}`, at: `${date}T10:00:00.000Z`, taskId, kind, payload };
}

/** Lists "l_<project>" belong to that project; "l_none" to none. Tasks live in the list named by `home`. */
export function input(tasks: readonly StatsTask[], over: Partial<DashboardInput> & { home?: Readonly<Record<string, string>> } = {}): DashboardInput {
  const { home = {}, ...rest } = over;
  return {
    tasks,
    events: [],
    homeListsOf: (id) => [home[id] ?? 'l_none'],
    projectsOfList: (list) => (list.startsWith('l_p') ? [list.slice(2)] : []),
    visibleProjects: new Set(['p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8', 'p9']),
    scope: null,
    projectIds: ['p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8', 'p9'],
    tagOrder: [],
    compareNames: (a, b) => a.localeCompare(b),
    zone: fixedZone(0),
    timeTotals: new Map(),
    running: null,
    now: NOW,
    week: { firstDay: 1 },
    period: 30,
    capacity: 4,
    ...rest,
  };
}
