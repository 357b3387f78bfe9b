// Workspace search: a folded index of tasks and places, ranking and highlights.
import { K } from './k';
import { findFolded, searchFold, searchFoldQuery, type FoldedText, type TextRange } from './text-fold';

export type SearchTask = {
  readonly id: string;
  readonly title: string;
  readonly notes?: string | null;
  readonly tags?: readonly { readonly name: string }[];
};

/** The parts of the read model search reads; the workspace model has this shape. */
export type SearchModel<T extends SearchTask = SearchTask> = {
  readonly tasks: readonly { readonly task: T; readonly listIds: readonly string[] }[];
  readonly lists: readonly {
    readonly list: { readonly id: string; readonly title: string; readonly color: string | null };
    readonly hidden: boolean;
  }[];
  readonly projects: readonly {
    readonly project: { readonly id: string; readonly name: string };
    readonly hidden: boolean;
    readonly listIds: readonly string[];
  }[];
};

export type SearchPlace =
  | {
      readonly kind: 'list';
      readonly id: string;
      readonly name: string;
      readonly slot: string | null;
      readonly folded: FoldedText;
    }
  | { readonly kind: 'project'; readonly id: string; readonly name: string; readonly folded: FoldedText };

export type SearchDocument<T extends SearchTask = SearchTask> = {
  readonly row: SearchModel<T>['tasks'][number];
  readonly rank: number;
  readonly order: number;
  readonly title: FoldedText;
  readonly tags: readonly string[];
  readonly notes: string;
};

export type SearchIndex<T extends SearchTask = SearchTask> = {
  readonly documents: readonly SearchDocument<T>[];
  readonly places: readonly SearchPlace[];
};

export type RecentSearch = { readonly kind: 'task' | 'list' | 'project'; readonly id: string };
export type SearchField = 'title' | 'tag' | 'notes';

export type SearchResult<T extends SearchTask = SearchTask> = {
  readonly tasks: readonly {
    readonly row: SearchModel<T>['tasks'][number];
    readonly field: SearchField;
    readonly range: TextRange | null;
  }[];
  readonly places: readonly { readonly place: SearchPlace; readonly range: TextRange }[];
};

/** Projects' lists first, in project order, then the other lists in list order. */
function listRanks(model: SearchModel): Map<string, number> {
  const ranks = new Map<string, number>();
  for (const project of model.projects) {
    for (const id of project.listIds) if (!ranks.has(id)) ranks.set(id, ranks.size);
  }
  for (const { list } of model.lists) if (!ranks.has(list.id)) ranks.set(list.id, ranks.size);
  return ranks;
}

type FoldedTask = { readonly title: FoldedText; readonly tags: readonly string[]; readonly notes: string };

// Task rows are immutable and an edit makes a new row, so the folds of
// every untouched task carry over from one index to the next.
const foldedTasks = new WeakMap<SearchTask, FoldedTask>();

function foldedTask(task: SearchTask): FoldedTask {
  let folded = foldedTasks.get(task);
  if (folded === undefined) {
    folded = {
      title: searchFold(task.title),
      tags: (task.tags ?? []).map((t) => searchFold(t.name).text),
      notes: searchFold(task.notes ?? '').text,
    };
    foldedTasks.set(task, folded);
  }
  return folded;
}

function rankOf(listIds: readonly string[], ranks: ReadonlyMap<string, number>): number {
  let rank = Number.POSITIVE_INFINITY;
  for (const id of listIds) rank = Math.min(rank, ranks.get(id) ?? Number.POSITIVE_INFINITY);
  return rank;
}

function buildIndex<T extends SearchTask>(model: SearchModel<T>): SearchIndex<T> {
  const ranks = listRanks(model);
  // Bucketed by rank, so task order within a rank holds without a sort.
  const buckets = new Map<number, SearchModel<T>['tasks'][number][]>();
  for (const row of model.tasks) {
    const rank = rankOf(row.listIds, ranks);
    const bucket = buckets.get(rank);
    if (bucket === undefined) buckets.set(rank, [row]);
    else bucket.push(row);
  }
  const documents: SearchDocument<T>[] = [];
  for (const rank of [...buckets.keys()].sort((a, b) => a - b)) {
    for (const row of buckets.get(rank) ?? []) {
      const { title, tags, notes } = foldedTask(row.task);
      documents.push({ row, rank, order: documents.length, title, tags, notes });
    }
  }
  const places: SearchPlace[] = [
    ...model.lists
      .filter((l) => !l.hidden)
      .map(({ list }): SearchPlace => {
        return { kind: 'list', id: list.id, name: list.title, slot: list.color, folded: searchFold(list.title) };
      }),
    ...model.projects
      .filter((p) => !p.hidden)
      .map(({ project }): SearchPlace => {
        return { kind: 'project', id: project.id, name: project.name, folded: searchFold(project.name) };
      }),
  ];
  return { documents, places };
}

// Built once per read-model snapshot; a new snapshot is a new object, so
// the weak map never serves a stale index.
const indexes = new WeakMap<object, SearchIndex>();

export function searchIndexOf<T extends SearchTask>(model: SearchModel<T>): SearchIndex<T> {
  const cached = indexes.get(model);
  // The index under this key was built from this very model, hence over T.
  if (cached !== undefined) return cached as unknown as SearchIndex<T>;
  const index = buildIndex(model);
  indexes.set(model, index as unknown as SearchIndex);
  return index;
}

const TAG_QUERY = /^#(\p{L}[\p{L}\p{Nd}_-]*)$/u;

function fieldOf(doc: SearchDocument, query: string, tagPart: string | null): SearchField | null {
  if (doc.title.text.includes(query)) return 'title';
  if (doc.tags.some((t) => t.includes(query) || (tagPart !== null && t.startsWith(tagPart)))) return 'tag';
  if (doc.notes.includes(query)) return 'notes';
  return null;
}

const FIELD_RANK: Readonly<Record<SearchField, number>> = { title: 0, tag: 1, notes: 2 };

export function searchWorkspace<T extends SearchTask>(
  index: SearchIndex<T>,
  query: string,
  recent: readonly RecentSearch[] = [],
): SearchResult<T> {
  const q = searchFoldQuery(query);
  if (q === '') return { tasks: [], places: [] };
  const tagPart = TAG_QUERY.exec(q)?.[1] ?? null;
  const recentAt = new Map<string, number>();
  recent.forEach((entry, at) => {
    if (entry.kind === 'task' && !recentAt.has(entry.id)) recentAt.set(entry.id, at);
  });
  const hits: { doc: SearchDocument<T>; field: SearchField; recent: number }[] = [];
  for (const doc of index.documents) {
    const field = fieldOf(doc, q, tagPart);
    if (field !== null) hits.push({ doc, field, recent: recentAt.get(doc.row.task.id) ?? Number.POSITIVE_INFINITY });
  }
  hits.sort((a, b) => FIELD_RANK[a.field] - FIELD_RANK[b.field] || a.recent - b.recent || a.doc.order - b.doc.order);
  const places: { place: SearchPlace; range: TextRange }[] = [];
  for (const place of index.places) {
    const range = findFolded(place.folded, q);
    if (range !== null) places.push({ place, range });
  }
  return {
    tasks: hits.map(({ doc, field }) => {
      return { row: doc.row, field, range: field === 'title' ? findFolded(doc.title, q) : null };
    }),
    places,
  };
}

/** The source range of the first folded match of the query in the text, or null. */
export function highlightRanges(text: string, query: string): TextRange | null {
  return findFolded(searchFold(text), searchFoldQuery(query));
}

/** The recent searches after opening `entry`: it goes first, the oldest beyond the limit drop. */
export function withRecentSearch(
  entries: readonly RecentSearch[],
  entry: RecentSearch,
  max: number = K.recentSearches,
): RecentSearch[] {
  return [entry, ...entries.filter((e) => e.kind !== entry.kind || e.id !== entry.id)].slice(0, max);
}

/** The stored entries that have the right shape; anything else is dropped. */
export function readRecentSearches(stored: unknown): RecentSearch[] {
  if (!Array.isArray(stored)) return [];
  const kinds: readonly unknown[] = ['task', 'list', 'project'];
  return stored.filter(
    (e): e is RecentSearch =>
      typeof e === 'object' && e !== null && kinds.includes(e.kind) && typeof e.id === 'string' && e.id !== '',
  );
}

/** The device-storage key of a source's recent searches. */
export function recentSearchesKey(source: string): string {
  return `nivora.recentSearches.${source}`;
}

/** The entries whose task, list or project is still there to open (hidden places are not). */
export function liveRecentSearches(model: SearchModel, entries: readonly RecentSearch[]): RecentSearch[] {
  const tasks = new Set(model.tasks.map((row) => row.task.id));
  const lists = new Set(model.lists.filter((l) => !l.hidden).map((l) => l.list.id));
  const projects = new Set(model.projects.filter((p) => !p.hidden).map((p) => p.project.id));
  const present = { task: tasks, list: lists, project: projects };
  return entries.filter((entry) => present[entry.kind].has(entry.id));
}
