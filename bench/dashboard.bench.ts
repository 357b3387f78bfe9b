// Every dashboard figure over 10,000 tasks and 5,000 completion events,
// beside a plain loop over the same rows that only counts them by status,
// due date and day. Vitest prints the ratio between the two in its summary.
// BENCH_DASH_TASKS and BENCH_DASH_EVENTS shrink the data for a quick look.
import { bench, describe } from 'vitest';
import { addDays } from '../web/core/calendar/local-date';
import { fixedZone } from '../web/core/calendar/zone';
import type { Level } from '../web/core/levels';
import { dashboardModel, type CompletionEvent, type DashboardInput, type StatsTask } from '../web/views/dashboard/dashboard-stats';

const TASKS = Number(process.env.BENCH_DASH_TASKS ?? 10_000);
const EVENTS = Number(process.env.BENCH_DASH_EVENTS ?? 5_000);
const NOW = '2026-03-05T12:00:00.000Z';
const TODAY = '2026-03-05';
const LEVELS: readonly Level[] = ['none', 'low', 'medium', 'high'];
const PROJECTS = ['p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8', 'p9', 'p10'];
const TAGS = ['work', 'home', 'errand', 'call', 'deep'];

// A fixed linear congruential sequence, so every run measures the same data.
function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

function generate(): { tasks: StatsTask[]; events: CompletionEvent[]; home: Map<string, string> } {
  const next = sequence(7);
  const pick = <T>(items: readonly T[]) => items[Math.floor(next() * items.length)] as T;
  const tasks: StatsTask[] = [];
  const home = new Map<string, string>();
  for (let i = 0; i < TASKS; i += 1) {
    const parent = i > 20 && next() < 0.3 ? `t${Math.floor(next() * (i - 1))}` : null;
    tasks.push({
      id: `t${i}`, parentId: parent, status: next() < 0.3 ? 'done' : next() < 0.1 ? 'in_progress' : 'todo',
      importance: pick(LEVELS), urgency: pick(LEVELS), effort: Math.floor(next() * 4),
      dueDate: next() < 0.6 ? addDays(TODAY, Math.floor(next() * 40) - 20) : null, dueTime: null,
      estimateSeconds: next() < 0.2 ? 3600 : null, recurrence: null, createdAt: '2025-12-01T09:00:00.000Z',
      tags: next() < 0.4 ? [{ name: pick(TAGS) }] : [],
    });
    home.set(`t${i}`, `l_${pick(PROJECTS)}`);
  }
  const events: CompletionEvent[] = Array.from({ length: EVENTS }, (_, i) => ({
    id: `e${i}`, at: `${addDays(TODAY, -Math.floor(next() * 100))}T10:00:00.000Z`, taskId: `t${Math.floor(next() * TASKS)}`,
    kind: next() < 0.1 ? 'recurrenceRolled' : 'done', payload: { points: 1, listIds: [home.get(`t${i % TASKS}`)] },
  }));
  return { tasks, events, home };
}

const { tasks, events, home } = generate();
const input: DashboardInput = {
  tasks, events,
  homeListsOf: (id) => [home.get(id) ?? 'l_none'],
  projectsOfList: (list) => [list.slice(2)],
  visibleProjects: new Set(PROJECTS), scope: null, projectIds: PROJECTS, tagOrder: TAGS,
  compareNames: (a, b) => (a < b ? -1 : a > b ? 1 : 0), zone: fixedZone(0),
  timeTotals: new Map(tasks.slice(0, 500).map((t) => [t.id, 1200])), running: null,
  now: NOW, week: { firstDay: 1 }, period: 90, capacity: 4,
};

describe(`dashboard figures over ${TASKS} tasks and ${EVENTS} events`, () => {
  bench('plain loop over the same rows (baseline)', () => {
    let open = 0;
    let overdue = 0;
    const perDay = new Map<string, number>();
    for (const t of tasks) {
      if (t.status !== 'done') open += 1;
      if (t.dueDate !== null && t.dueDate < TODAY && t.status !== 'done') overdue += 1;
    }
    for (const e of events) {
      const day = e.at.slice(0, 10);
      perDay.set(day, (perDay.get(day) ?? 0) + 1);
    }
    if (open + overdue + perDay.size < 0) throw new Error('unreachable');
  });

  bench('dashboardModel', () => {
    dashboardModel(input);
  });
});
