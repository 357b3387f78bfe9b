// Small read models the sidebar, the quick-add fields and the task window
// share: colours for new lists, the project, list and smart-list entries,
// quick-add targets, the remembered capture list and a shown task's access.
import { z } from 'zod';
import type { ShareRole } from '../../core/access/share-index';
import type { SmartListRules } from '../../core/records/smart-list-rules';
import { matchSmartList, type SmartRow } from '../../core/smart-match';
import type { Task } from '../../core/records/records';
import type { ListEntry, WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { DeviceStorage, WriteResult } from '../../store/device-storage';
import { colourSlot, colourSlots } from './colour-slot';
import { projectScopeOf } from './read-queries';
import { pickableLists, scopedRootTasks, viewIndex, visibleTasks, type PickableList, type ViewTime } from './view-index';

export const listColours = colourSlots;
export { nextListColour } from '../../commands/families/colours';

const byOrderThenId = <E>(key: (e: E) => { order: number; id: string }) => (a: E, b: E) => {
  const ka = key(a);
  const kb = key(b);
  return ka.order - kb.order || (ka.id < kb.id ? -1 : ka.id > kb.id ? 1 : 0);
};

/** The user's share role on a list: its own share, else that of a project holding it. */
export function listShareRole(model: WorkspaceModel, entry: ListEntry): ShareRole | null {
  const { listRole, projectRole } = model.access.shares;
  const own = listRole.get(entry.list.id);
  if (own !== undefined) return own;
  for (const projectId of entry.projectIds) {
    const role = projectRole.get(projectId);
    if (role !== undefined) return role;
  }
  return null;
}

export function projectsModel({ model }: { model: WorkspaceModel }) {
  const sorted = [...model.projects].sort(byOrderThenId((p) => p.project));
  return {
    projects: sorted.map((p) => ({
      id: p.project.id,
      name: p.project.name,
      slot: colourSlot(p.project.color),
      locked: p.locked,
      hidden: p.hidden,
      shared: model.access.shares.projectRole.get(p.project.id) ?? null,
      listCount: p.hidden ? null : p.listIds.length,
    })),
  };
}

export function listsModel({ model, now, zone, scope }: ViewTime & { model: WorkspaceModel; scope: string | null }) {
  const inScope = (l: ListEntry) => scope === null || l.projectIds.includes(scope);
  const lists = model.lists.filter((l) => inScope(l) && (scope === null || !l.unlisted)).sort(byOrderThenId((l) => l.list));
  const index = viewIndex(model, { now, zone });
  const project = scope === null ? undefined : model.projects.find((p) => p.project.id === scope);
  const hiddenLists = scope === null ? 0 : model.lists.filter((l) => inScope(l) && l.unlisted).length;
  return {
    lists: lists.map((l) => {
      const facts = l.hidden ? undefined : index.get(l.list.id);
      return {
        id: l.list.id,
        name: l.list.title,
        slot: colourSlot(l.list.color),
        locked: l.lock !== 'none',
        hidden: l.hidden,
        shared: listShareRole(model, l),
        open: l.hidden ? null : (facts?.open ?? 0),
        overdue: l.hidden ? null : (facts?.overdue ?? 0),
      };
    }),
    allOpen: scopedRootTasks(model, { now, zone }, scope).open,
    hiddenLists,
    projectName: project?.project.name ?? null,
    projectSlot: project === undefined ? null : colourSlot(project.project.color),
    // Lists hidden by the lock still exist: the scope is not empty, only out of sight.
    empty: lists.length === 0 && hiddenLists === 0,
  };
}

export function smartListRows(model: WorkspaceModel, rules: SmartListRules, time: ViewTime, scope: string | null): SmartRow<Task>[] {
  return matchSmartList(visibleTasks(model), rules, { scope: projectScopeOf(model, scope), now: time.now, zone: time.zone });
}

type SmartListLike = { id: string; name: string; rules: SmartListRules; sortOrder: number; deletedAt?: string | null };

export function smartListsModel(input: ViewTime & { model: WorkspaceModel; smartLists: readonly SmartListLike[]; scope: string | null }) {
  const live = input.smartLists.filter((s) => (s.deletedAt ?? null) === null);
  const sorted = [...live].sort(byOrderThenId((s) => ({ order: s.sortOrder, id: s.id })));
  return {
    lists: sorted.map((s) => {
      const resultIds = smartListRows(input.model, s.rules, input, input.scope).map((r) => r.task.id);
      return { id: s.id, name: s.name, rules: s.rules, count: resultIds.length, resultIds };
    }),
  };
}

/** Inside a project scope a list of another project falls back to the all view. */
export function scopeListFor(model: WorkspaceModel, scope: string | null, choice: string): string {
  if (scope === null || choice === 'all') return choice;
  const entry = model.lists.find((l) => l.list.id === choice);
  return entry !== undefined && entry.projectIds.includes(scope) ? choice : 'all';
}

export type QuickAddTargets = {
  readonly lists: readonly PickableList[];
  readonly scopeIds: readonly string[];
  readonly editableIds: readonly string[];
  readonly defaultListId: string | null;
  readonly hasEditable: boolean;
};

export function quickAddTargets({ model }: { model: WorkspaceModel }): QuickAddTargets {
  const pickable = pickableLists(model);
  const lists = pickable.filter((l) => l.access !== 'viewer');
  const editableIds = lists.map((l) => l.id);
  const defaultList = model.lists.find((l) => l.list.isDefault && !l.hidden && editableIds.includes(l.list.id));
  return {
    lists,
    scopeIds: pickable.map((l) => l.id),
    editableIds,
    defaultListId: defaultList?.list.id ?? editableIds[0] ?? null,
    hasEditable: editableIds.length > 0,
  };
}

export function pickQuickAddList(targets: QuickAddTargets, rememberedId: string | null, pickedId: string | null): string | null {
  const editable = (id: string | null): id is string => id !== null && targets.editableIds.includes(id);
  if (editable(pickedId)) return pickedId;
  if (editable(rememberedId) && targets.scopeIds.includes(rememberedId)) return rememberedId;
  return targets.defaultListId;
}

const captureKey = (sourceId: string) => `nivora.captureLastList.${sourceId}`;
const captureSchema = z.string().min(1).nullable();

export function readCaptureLastList(storage: DeviceStorage, sourceId: string): string | null {
  try {
    return storage.read(captureKey(sourceId), captureSchema, null);
  } catch {
    return null;
  }
}

export function writeCaptureLastList(storage: DeviceStorage, sourceId: string, listId: string | null): WriteResult {
  try {
    return storage.write(captureKey(sourceId), listId);
  } catch {
    return { ok: false, reason: 'unavailable' };
  }
}

export type AccessStateKind = 'deleted' | 'notfound' | 'noaccess' | 'locked' | 'loading' | 'offline';
export type AccessState = { readonly kind: AccessStateKind; readonly taskId: string; readonly title: string | null; readonly canUndo: boolean };

const hints: ReadonlySet<string> = new Set(['deleted', 'notfound', 'noaccess', 'locked', 'loading', 'offline']);
const isHint = (hint: string | null | undefined): hint is AccessStateKind => hint != null && hints.has(hint);

/** Why a task cannot be shown, or null when it can. */
export function taskAccessState({ model }: { model: WorkspaceModel }) {
  return {
    state(taskId: string, hint?: string | null, deleted?: Task | null): AccessState | null {
      const lockedAway = (task: Task) => !model.unlocked && model.access.locks.effective.has(task.listId);
      const answer = (kind: AccessStateKind): AccessState => ({
        kind,
        taskId,
        title: kind === 'locked' ? null : (deleted?.title ?? null),
        canUndo: kind === 'deleted' && deleted != null && !lockedAway(deleted),
      });
      if (isHint(hint)) return answer(hint);
      const row = model.access.rows.get(taskId);
      if (row === undefined) {
        if (deleted == null) return answer('notfound');
        return answer(lockedAway(deleted) ? 'locked' : 'deleted');
      }
      switch (row.visibility) {
        case 'visible':
          return null;
        case 'noAccess':
          return answer('noaccess');
        case 'deleted':
          // A deleted task of a locked list stays behind the lock, title and all.
          return lockedAway(row.task) ? answer('locked') : answer('deleted');
        default:
          return answer(row.visibility);
      }
    },
  };
}
