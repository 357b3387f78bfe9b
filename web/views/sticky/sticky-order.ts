// The sticky family's pure rules: the local day, which task comes next, the
// next-task window's short label, a shown task's state and a smart window's
// target list.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { roleOfList } from '../../core/access/share-index';
import { levelRank } from '../../core/levels';
import type { Task } from '../../core/records/records';
import { dueDateOf, quadrantOf } from '../../core/tasks/due';
import type { Quadrant } from '../../core/records/fields';
import { rowsById } from '../models/view-index';

export type StickyTaskLabel = { readonly key: string; readonly days?: number };
export type StickyTaskState = 'visible' | 'locked' | 'missing';

const pad = (n: number): string => String(n).padStart(2, '0');

/** The local calendar day of a date as YYYY-MM-DD. */
export function dayKey(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

const quadrantOrder: Readonly<Record<Quadrant, number>> = { do: 0, schedule: 1, delegate: 2, drop: 3 };
const quadrantIndex = (t: Task): number => {
  const q = quadrantOf(t.importance, t.urgency);
  return q === null ? 4 : quadrantOrder[q];
};

type Ranked = { readonly task: Task; readonly due: string | null; readonly bucket: number };

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

function compareRanked(a: Ranked, b: Ranked): number {
  return a.bucket - b.bucket
    || (a.bucket === 0 ? byText(a.due ?? '', b.due ?? '') : 0)
    || quadrantIndex(a.task) - quadrantIndex(b.task)
    || levelRank[b.task.importance] - levelRank[a.task.importance]
    || levelRank[b.task.urgency] - levelRank[a.task.urgency]
    || byText(a.due ?? '9999', b.due ?? '9999')
    || a.task.order - b.task.order
    || a.task.id.localeCompare(b.task.id);
}

const none: ReadonlySet<string> = new Set();

/** The next-task window's candidates, best first. */
export function stickyOrder(model: WorkspaceModel, now: Date, skipped: ReadonlySet<string> = none, excluded: ReadonlySet<string> = none): Task[] {
  const today = dayKey(now);
  const ranked: Ranked[] = [];
  for (const row of model.tasks) {
    const t = row.task;
    if (row.visibility !== 'visible' || row.access === 'viewer' || t.status === 'done' || (t.deletedAt ?? null) !== null) continue;
    const start = dueDateOf({ dueDate: t.startDate });
    if ((start !== null && start > today) || skipped.has(t.id) || excluded.has(t.id)) continue;
    const due = dueDateOf(t);
    ranked.push({ task: t, due, bucket: due !== null && due < today ? 0 : due === today ? 1 : 2 });
  }
  return ranked.sort(compareRanked).map((r) => r.task);
}

const dayMs = 86_400_000;

export function stickyTaskLabel(task: Task, now: Date): StickyTaskLabel {
  const today = dayKey(now);
  const due = dueDateOf(task);
  if (due !== null && due < today) {
    return { key: 'win.sticky.overdue', days: Math.round((Date.parse(`${today}T00:00:00Z`) - Date.parse(`${due}T00:00:00Z`)) / dayMs) };
  }
  if (due === today) return { key: 'win.sticky.today' };
  const q = quadrantOf(task.importance, task.urgency);
  if (q === 'do') return { key: 'win.sticky.urgent' };
  return { key: q === null ? 'prio.none' : `prio.${q}` };
}

export function stickyTaskState(model: WorkspaceModel, taskId: string): StickyTaskState {
  if (rowsById(model).has(taskId)) return 'visible';
  return model.access.rows.get(taskId)?.visibility === 'locked' ? 'locked' : 'missing';
}

/** The list a smart window may add to: one that exists, is shown and is not read-only. */
export function stickySmartTarget(model: WorkspaceModel, listId: string | null): string | null {
  if (listId === null) return null;
  const entry = model.lists.find((l) => l.list.id === listId);
  if (entry === undefined || entry.hidden || (entry.list.deletedAt ?? null) !== null) return null;
  return roleOfList(listId, model.access.shares) === 'viewer' ? null : listId;
}
