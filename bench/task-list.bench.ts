// List-view model, smart-list matching and workspace search over 10,000
// generated tasks with Arabic and English titles. Each group pairs the
// function with a plain Array.filter/sort over the same titles; Vitest
// prints the ratio between them in its summary.
import { bench, describe } from 'vitest';
import { fixedZone } from '../web/core/calendar/zone';
import type { Level } from '../web/core/levels';
import { emptySmartListRules } from '../web/core/records/smart-list-rules';
import { searchIndexOf, searchWorkspace, type SearchModel } from '../web/core/search';
import { matchSmartList } from '../web/core/smart-match';
import { taskListModel, type ListTask } from '../web/core/task-list';

const TASKS = 10_000;
const NOW = '2025-03-10T12:00:00.000Z';
const zone = fixedZone(0);
const collator = new Intl.Collator('en');
const compareTitles = (a: string, b: string) => collator.compare(a, b);

// A fixed linear congruential sequence, so every run measures the same data.
function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

const WORDS = ['report', 'call', 'review', 'plan', 'café', 'budget', 'تقرير', 'أحمد', 'اجتماع', 'مراجعة', 'ميزانية', 'الفصل ٣'];
const LEVELS: readonly Level[] = ['none', 'low', 'medium', 'high'];

type BenchTask = ListTask & { createdAt: string; tags: { id: string; name: string }[] };

function generate(): BenchTask[] {
  const next = sequence(42);
  const pick = <T>(items: readonly T[]) => items[Math.floor(next() * items.length)];
  const tasks: BenchTask[] = [];
  for (let i = 0; i < TASKS; i += 1) {
    const isSub = i > 10 && next() < 0.3;
    const day = 1 + Math.floor(next() * 28);
    tasks.push({
      id: `task_${i}`,
      title: `${pick(WORDS)} ${pick(WORDS)} ${i}`,
      notes: next() < 0.2 ? `${pick(WORDS)} notes` : null,
      parentId: isSub ? `task_${Math.floor(next() * (i - 1))}` : null,
      deletedAt: null,
      status: next() < 0.25 ? 'done' : 'todo',
      importance: pick(LEVELS),
      urgency: pick(LEVELS),
      effort: 1,
      dueDate: next() < 0.6 ? `2025-03-${String(day).padStart(2, '0')}` : null,
      dueTime: null,
      createdAt: `2025-01-${String(day).padStart(2, '0')}T00:00:00.000Z`,
      tags: next() < 0.3 ? [{ id: 'tg_work', name: 'work' }] : [],
    });
  }
  return tasks;
}

const tasks = generate();
const roots = tasks.filter((t) => t.parentId === null);
const titles = tasks.map((t) => t.title);
const RANK: Readonly<Record<Level, number>> = { none: 0, low: 1, medium: 2, high: 3 };

describe('list view of 10,000 tasks: query, filter, sort by due, done group', () => {
  bench('baseline: Array.filter/sort over the titles', () => {
    const q = 'report';
    roots
      .filter((t) => t.title.toLowerCase().includes(q) && t.importance !== 'none')
      .sort((a, b) => (a.dueDate ?? '9').localeCompare(b.dueDate ?? '9'));
  });
  bench('taskListModel', () => {
    taskListModel(roots, tasks, { query: 'report', filter: { prio: ['do', 'schedule', 'delegate', 'drop'], due: [] }, sort: 'due', hideDone: false }, { now: NOW, zone, compareTitles });
  });
});

describe('list view of 10,000 tasks: no query, sort by priority', () => {
  bench('baseline: Array.sort over the importance', () => {
    [...roots].sort((a, b) => RANK[b.importance] - RANK[a.importance] || RANK[b.urgency] - RANK[a.urgency]);
  });
  bench('taskListModel', () => {
    taskListModel(roots, tasks, { query: '', filter: { prio: [], due: [] }, sort: 'priority', hideDone: false }, { now: NOW, zone, compareTitles });
  });
});

describe('smart list over 10,000 tasks', () => {
  const rules = { ...emptySmartListRules, due: ['next7' as const], words: 'تقرير' };
  bench('baseline: Array.filter over the titles', () => {
    tasks.filter((t) => t.status !== 'done' && t.dueDate !== null && t.title.includes('تقرير'));
  });
  bench('matchSmartList', () => {
    matchSmartList(tasks, rules, { scope: null, now: NOW, zone });
  });
});

const model: SearchModel = {
  tasks: tasks.map((task, i) => ({ task, listIds: [`list_${i % 20}`] })),
  lists: Array.from({ length: 20 }, (_, i) => ({ list: { id: `list_${i}`, title: `List ${i}`, color: null }, hidden: false })),
  projects: [{ project: { id: 'p1', name: 'Project' }, hidden: false, listIds: ['list_3', 'list_7'] }],
};

describe('workspace search over 10,000 tasks (index cached per snapshot)', () => {
  const index = searchIndexOf(model);
  bench('baseline: Array.filter/sort over the titles', () => {
    const q = 'احمد';
    titles.filter((t) => t.toLowerCase().includes(q)).sort();
  });
  bench('searchWorkspace (Arabic query, hamza folded)', () => {
    searchWorkspace(index, 'احمد');
  });
  bench('searchWorkspace (tag prefix query)', () => {
    searchWorkspace(index, '#wor');
  });
});

describe('workspace search index build over 10,000 tasks', () => {
  bench('baseline: lower-case every title', () => {
    titles.map((t) => t.toLowerCase());
  });
  bench('searchIndexOf on a new snapshot', () => {
    searchIndexOf({ ...model });
  });
});
