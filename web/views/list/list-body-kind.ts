// Which state a list page's body is in, from the first rule that holds, and
// the list filter as the page's stored options may hold it.
import type { QuickFilter } from '../../core/task-list';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { listRoots } from '../models/list-queries';

export type ListBodyKind =
  | 'no-lists' | 'deleted-subject' | 'locked' | 'loading' | 'load-error'
  | 'scoped-empty' | 'filtered-empty' | 'all-done' | 'empty-list' | 'rows';

export type ListBodyRecord = {
  readonly kind: ListBodyKind;
  readonly listId: string;
  readonly title: string;
  readonly color: string | null;
  readonly scope: { readonly id: string; readonly name: string } | null;
  /** A search without filters. */
  readonly searchOnly: boolean;
  readonly doneCount: number;
  readonly openCount: number;
};

export type ListBodyInput = {
  readonly model: WorkspaceModel;
  readonly loaded: boolean;
  readonly pending?: boolean;
  readonly error: boolean;
  /** A list id, "all" or a smart list id. */
  readonly listId: string;
  readonly scope: string | null;
  readonly query: string;
  readonly filter: QuickFilter;
  /** Open top-level tasks left after the search and filters; the list's own open count without them. */
  readonly shownOpen?: number;
};

const isSmartId = (id: string) => id.startsWith('s-') || id.startsWith('sl_');

function rootsOf(model: WorkspaceModel, listId: string, scope: string | null) {
  if (listId !== 'all') return listRoots(model, listId);
  const lists = scope === null ? null : new Set(model.projects.find((p) => p.project.id === scope)?.listIds ?? []);
  return model.tasks
    .filter((r) => r.task.parentId === null && (lists === null || r.listIds.some((id) => lists.has(id))))
    .map((r) => r.task);
}

function kindOf(input: ListBodyInput, counts: { open: number; done: number; roots: number }): ListBodyKind {
  const { model, listId, scope } = input;
  // Before the first load the model is empty: it says nothing about lists yet.
  if (!input.loaded) return input.error ? 'load-error' : 'loading';
  if (model.lists.length === 0) return 'no-lists';
  const entry = model.lists.find((l) => l.list.id === listId);
  if (listId !== 'all' && !isSmartId(listId) && entry === undefined) return 'deleted-subject';
  const project = scope === null ? undefined : model.projects.find((p) => p.project.id === scope);
  if (entry?.hidden || (listId === 'all' && project?.hidden)) return 'locked';
  if (input.pending && counts.roots === 0) return 'loading';
  if (listId === 'all' && scope !== null && counts.roots === 0) return 'scoped-empty';
  const shownOpen = input.shownOpen ?? counts.open;
  if (shownOpen > 0) return 'rows';
  if (input.query.trim() !== '' || input.filter.prio.length > 0 || input.filter.due.length > 0) return 'filtered-empty';
  return counts.done > 0 ? 'all-done' : 'empty-list';
}

/** The body record of a list route: its kind, its head and its top-level counts. */
export function listBodyKind(input: ListBodyInput): ListBodyRecord {
  const { model, listId, scope } = input;
  const roots = rootsOf(model, listId, scope).filter((t) => (t.deletedAt ?? null) === null);
  const done = roots.filter((t) => t.status === 'done').length;
  const counts = { open: roots.length - done, done, roots: roots.length };
  const entry = model.lists.find((l) => l.list.id === listId);
  const project = scope === null ? undefined : model.projects.find((p) => p.project.id === scope);
  const filtering = input.filter.prio.length > 0 || input.filter.due.length > 0;
  return {
    kind: kindOf(input, counts),
    listId,
    title: entry?.list.title ?? '',
    color: entry?.list.color ?? null,
    scope: project === undefined ? null : { id: project.project.id, name: project.project.name },
    searchOnly: input.query.trim() !== '' && !filtering,
    doneCount: counts.done,
    openCount: counts.open,
  };
}

const PRIO = ['do', 'schedule', 'delegate', 'drop', 'none'] as const;
const DUE = ['overdue', 'today', 'week', 'none'] as const;

function only<T extends string>(value: unknown, allowed: readonly T[]): T[] {
  const values = Array.isArray(value) ? value : value === undefined || value === null ? [] : [value];
  return [...new Set(values.filter((v): v is T => typeof v === 'string' && (allowed as readonly string[]).includes(v)))];
}

/** Keeps the known values of a stored filter; a single value counts as a list of one. */
export function normaliseListFilter(raw: unknown): QuickFilter {
  const r = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  return { prio: only(r.prio, PRIO), due: only(r.due, DUE) };
}
