// The palette's search of tasks and places, with the recent searches shown
// while the query is empty.
import { K } from '../../core/k';
import { liveRecentSearches, searchIndexOf, searchWorkspace, type RecentSearch } from '../../core/search';
import type { TextRange } from '../../core/text-fold';
import { quadrantOf } from '../../core/tasks/due';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';

export type PaletteScope = 'all' | 'tasks' | 'lists' | 'commands';
export const PALETTE_SCOPES: readonly PaletteScope[] = ['all', 'tasks', 'lists', 'commands'];

export type TaskHit = {
  readonly kind: 'task';
  readonly id: string;
  readonly title: string;
  readonly range: TextRange | null;
  readonly listName: string | null;
  readonly due: string | null;
  readonly quadrant: string;
  readonly done: boolean;
};
export type PlaceHit = {
  readonly kind: 'list' | 'project';
  readonly id: string;
  readonly name: string;
  readonly slot: string | null;
  readonly range: TextRange | null;
};
export type PaletteHit = TaskHit | PlaceHit;

export type PaletteSearchResults = {
  readonly mode: PaletteScope;
  readonly text: string;
  readonly recent: readonly PaletteHit[];
  readonly tasks: readonly TaskHit[];
  readonly taskTotal: number;
  readonly places: readonly PlaceHit[];
  readonly showAll: boolean;
};

export function paletteSearch({ model }: { readonly model: WorkspaceModel }) {
  const listTitle = new Map(model.lists.map((l) => [l.list.id, l.list.title] as const));
  const taskHit = (row: Pick<TaskRow, 'task' | 'listIds'>, range: TextRange | null): TaskHit => ({
    kind: 'task', id: row.task.id, title: row.task.title, range,
    listName: listTitle.get(row.listIds[0] ?? '') ?? null, due: row.task.dueDate ?? null,
    quadrant: quadrantOf(row.task.importance, row.task.urgency) ?? 'none', done: row.task.status === 'done',
  });

  const recentHits = (entries: readonly RecentSearch[]): PaletteHit[] => {
    const tasks = new Map(model.tasks.map((r) => [r.task.id, r] as const));
    return liveRecentSearches(model, entries).slice(0, K.recentSearches).flatMap((e): PaletteHit[] => {
      if (e.kind === 'task') {
        const row = tasks.get(e.id);
        return row ? [taskHit(row, null)] : [];
      }
      if (e.kind === 'list') {
        const l = model.lists.find((x) => x.list.id === e.id);
        return l ? [{ kind: 'list', id: e.id, name: l.list.title, slot: l.list.color, range: null }] : [];
      }
      const p = model.projects.find((x) => x.project.id === e.id);
      return p ? [{ kind: 'project', id: e.id, name: p.project.name, slot: p.project.color ?? null, range: null }] : [];
    });
  };

  const results = (query: string, scope: PaletteScope, recent: readonly RecentSearch[]): PaletteSearchResults => {
    const commands = query.startsWith('>');
    const mode: PaletteScope = commands ? 'commands' : scope;
    const text = commands ? query.slice(1) : query;
    const empty = { mode, text, recent: [], tasks: [], taskTotal: 0, places: [], showAll: false };
    if (mode === 'commands') return empty;
    if (text.trim() === '') return { ...empty, recent: recentHits(recent) };
    const found = searchWorkspace(searchIndexOf(model), text, recent);
    const allTasks = mode === 'lists' ? [] : found.tasks;
    const tasks = mode === 'tasks' ? allTasks : allTasks.slice(0, K.searchCapTasks);
    const allPlaces = mode === 'tasks' ? [] : found.places;
    const places = mode === 'lists' ? allPlaces : allPlaces.slice(0, K.searchCapLists);
    return {
      mode, text, recent: [],
      tasks: tasks.map((t) => taskHit(t.row, t.range)),
      taskTotal: allTasks.length,
      places: places.map(({ place, range }) => ({
        kind: place.kind, id: place.id, name: place.name, slot: place.kind === 'list' ? place.slot : null, range,
      })),
      showAll: allTasks.length > tasks.length,
    };
  };

  return { results };
}
