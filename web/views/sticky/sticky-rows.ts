// The rows a sticky task or smart-list window lists: the target's members in
// their lists' outline order, depths counted among the members only.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { SmartList } from '../../core/records/records';
import type { Task } from '../../core/records/records';
import { listTreeModel, type ListTreeRow } from '../list/list-tree';
import { rowsById, visibleTasks } from '../models/view-index';
import { smartListRows } from '../models/workspace-lookups';

export type StickyTarget = { readonly kind: 'task' | 'smart'; readonly id: string };
export type StickyRow = ListTreeRow;

const compareTitles = (a: string, b: string): number => a.localeCompare(b);

function anchorsOf(model: WorkspaceModel, now: Date, target: StickyTarget, smart: SmartList | undefined): Set<string> {
  if (target.kind === 'task') return new Set([target.id]);
  if (smart === undefined) return new Set();
  return new Set(smartListRows(model, smart.rules, { now }, null).map((r) => r.task.id));
}

// A visible task belongs when it or one of its visible ancestors is an anchor.
function membersOf(model: WorkspaceModel, anchors: ReadonlySet<string>): Set<string> {
  const byId = rowsById(model);
  const members = new Set<string>();
  for (const task of visibleTasks(model)) {
    const seen = new Set<string>();
    for (let at: Task | undefined = task; at !== undefined && !seen.has(at.id); at = at.parentId === null ? undefined : byId.get(at.parentId)?.task) {
      seen.add(at.id);
      if (anchors.has(at.id)) {
        members.add(task.id);
        break;
      }
    }
  }
  return members;
}

function depthOf(model: WorkspaceModel, task: Task, members: ReadonlySet<string>, targetId: string | null): number {
  const byId = rowsById(model);
  const seen = new Set<string>([task.id]);
  let depth = 0;
  for (let id = task.parentId; id !== null && !seen.has(id) && id !== targetId; id = byId.get(id)?.task.parentId ?? null) {
    seen.add(id);
    if (members.has(id)) depth += 1;
  }
  return depth;
}

const none: ReadonlySet<string> = new Set();

export function stickyFamilyRows(
  model: WorkspaceModel, now: Date, target: StickyTarget, smartList?: SmartList, collapsed: ReadonlySet<string> = none,
): StickyRow[] {
  const members = membersOf(model, anchorsOf(model, now, target, smartList));
  const homes: string[] = [];
  for (const task of visibleTasks(model)) if (members.has(task.id) && !homes.includes(task.listId)) homes.push(task.listId);
  const targetId = target.kind === 'task' ? target.id : null;
  const taken = new Set<string>();
  const out: StickyRow[] = [];
  for (const listId of homes) {
    const tree = listTreeModel({ model, listId, now, collapsed, scope: null, compareTitles });
    for (const row of [...tree.open, ...tree.done]) {
      const id = row.task.id;
      if (!members.has(id) || taken.has(id) || id === targetId) continue;
      if (target.kind === 'smart' && row.task.status === 'done') continue;
      taken.add(id);
      const task = rowsById(model).get(id)?.task;
      out.push({ ...row, depth: task === undefined ? 0 : depthOf(model, task, members, targetId) });
    }
  }
  return out;
}

/** The foot's open count: the rows not done, and the shown task while it is not done. */
export function stickyOpenCount(rows: readonly StickyRow[], shown: Pick<Task, 'status'> | null): number {
  return rows.filter((r) => r.task.status !== 'done').length + (shown !== null && shown.status !== 'done' ? 1 : 0);
}
