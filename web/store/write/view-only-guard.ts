// The store's own rule on shared lists: the user's writes never touch a task of a
// list shared with this account as viewer, whatever the sending window believed.
// Roles are read from the store at the time of the write, so a retry or a replay
// after the role changed is refused like a fresh edit.
import { canWrite } from '../../core/access/access';
import { roleOfList, shareIndexOf, type ShareIndex, type ShareRole, type ShareRow } from '../../core/access/share-index';
import { ViewOnlyError } from '../../core/errors';
import type { WriteComposer } from './composer';
import type { WriteOp } from './ops';

/** Writes made on the user's behalf; sync, restore and import bring rows the user did not type. */
const USER_ORIGINS: ReadonlySet<string> = new Set(['command', 'undo']);

/** The tasks an op changes and the lists it puts a task into. */
export function targetsOf(op: WriteOp): { taskIds: readonly string[]; listIds: readonly string[] } {
  switch (op.kind) {
    case 'task.insert':
      return { taskIds: op.row.parentId ? [op.row.parentId] : [], listIds: [op.row.listId] };
    case 'task.update':
      return { taskIds: [op.id], listIds: [] };
    case 'task.setHome':
      return { taskIds: [op.id], listIds: [op.listId] };
    case 'task.move':
      return { taskIds: op.updates.flatMap((u) => (u.parentId ? [u.id, u.parentId] : [u.id])), listIds: [] };
    case 'task.setLists':
      return { taskIds: [op.taskId], listIds: op.listIds };
    case 'task.reorderInList':
      return { taskIds: op.ids, listIds: [op.listId] };
    case 'task.tombstoneSubtree':
    case 'task.untombstoneSubtree':
      return { taskIds: [op.rootId], listIds: [] };
    case 'membership.remove':
      return { taskIds: [op.taskId], listIds: [op.listId] };
    case 'taskTag.set':
    case 'taskTag.add':
    case 'taskTag.remove':
      return { taskIds: [op.taskId], listIds: [] };
    default:
      return { taskIds: [], listIds: [] };
  }
}

function shareRowOf(r: Record<string, unknown>): ShareRow | null {
  const role = r.role;
  if (role !== 'owner' && role !== 'editor' && role !== 'viewer') return null;
  return { entity: String(r.entity), entityId: String(r.entity_id), role: role as ShareRole, status: String(r.status) };
}

async function shareIndex(c: WriteComposer): Promise<ShareIndex | null> {
  const shares = (await c.executor.select("SELECT entity, entity_id, role, status FROM shares WHERE status = 'active'"))
    .map(shareRowOf).filter((s): s is ShareRow => s !== null);
  // No viewer share, nothing to refuse: the common case costs one read.
  if (!shares.some((s) => s.role === 'viewer')) return null;
  const links = await c.executor.select(
    'SELECT lp.list_id, lp.project_id FROM list_projects lp JOIN lists l ON l.id = lp.list_id ' +
      'JOIN projects p ON p.id = lp.project_id WHERE l.deleted_at IS NULL AND p.deleted_at IS NULL',
  );
  return shareIndexOf(shares, links.map((r) => ({ listId: String(r.list_id), projectId: String(r.project_id) })));
}

/** The home list of the task's root as stored before this call; null for a task the store does not hold. */
async function rootHomeOf(c: WriteComposer, taskId: string): Promise<string | null> {
  const seen = new Set<string>();
  let id: string | null = taskId;
  let home: string | null = null;
  while (id !== null && !seen.has(id)) {
    seen.add(id);
    const row = await c.row('tasks', id, ['parent_id', 'list_id']);
    if (row === null) break;
    home = String(row.values.list_id);
    id = (row.values.parent_id ?? null) as string | null;
  }
  return home;
}

/** Throws `ViewOnlyError` before anything is composed when one op of the call writes where the user may only view. */
export async function refuseViewOnly(c: WriteComposer, ops: readonly WriteOp[]): Promise<void> {
  if (!USER_ORIGINS.has(c.context.origin) || c.context.system) return;
  const taskIds = new Set<string>();
  const listIds = new Set<string>();
  for (const op of ops) {
    const t = targetsOf(op);
    t.taskIds.forEach((id) => taskIds.add(id));
    t.listIds.forEach((id) => listIds.add(id));
  }
  if (taskIds.size === 0 && listIds.size === 0) return;
  const index = await shareIndex(c);
  if (index === null) return;
  const refuse = (listId: string) => {
    if (!canWrite(roleOfList(listId, index)).ok) throw new ViewOnlyError(listId);
  };
  listIds.forEach(refuse);
  for (const id of taskIds) {
    const home = await rootHomeOf(c, id);
    if (home !== null) refuse(home);
  }
}
