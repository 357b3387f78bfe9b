// Lists and projects, their links, and removal that rescues tasks kept elsewhere.
import type { List, ListProject, Project } from '../../core/records/records';
import { readList, readProject } from '../rows/readers';
import type { ListInsertRow, ProjectInsertRow, WriteOp } from '../write/ops';
import { invalidAfterWrite, placeholders, type RepoContext, type Removal } from './context';

type Include = { includeDeleted?: boolean };
const ORDER = '"order", created_at, id';

/**
 * Ops that remove lists together: a task kept in another live list moves
 * there (home included); a task in none of them is deleted with its subtree.
 */
async function removeListsOps(ctx: RepoContext, listIds: readonly string[]): Promise<WriteOp[]> {
  const removing = new Set(listIds);
  const ops: WriteOp[] = [];
  const handled = new Set<string>();
  for (const listId of listIds) {
    const roots = await ctx.select(
      'SELECT t.id, t.list_id FROM task_lists m JOIN tasks t ON t.id = m.task_id ' +
        'WHERE m.list_id = $1 AND t.parent_id IS NULL AND t.deleted_at IS NULL ORDER BY m.rowid',
      [listId],
    );
    for (const root of roots) {
      const taskId = String(root.id);
      const others = await ctx.select(
        'SELECT l.id FROM task_lists m JOIN lists l ON l.id = m.list_id WHERE m.task_id = $1 AND l.deleted_at IS NULL ' +
          `AND l.id NOT IN (${placeholders(listIds.length, 1)}) ORDER BY l.${ORDER.replace(/, /g, ', l.')}`,
        [taskId, ...listIds],
      );
      const rescue = others[0] ? String(others[0].id) : null;
      if (rescue === null) {
        if (!handled.has(taskId)) ops.push({ kind: 'task.tombstoneSubtree', rootId: taskId });
        handled.add(taskId);
        continue;
      }
      if (removing.has(String(root.list_id)) && !handled.has(taskId)) ops.push({ kind: 'task.setHome', id: taskId, listId: rescue });
      handled.add(taskId);
      ops.push({ kind: 'membership.remove', taskId, listId });
    }
  }
  for (const listId of listIds) ops.push({ kind: 'list.tombstone', id: listId });
  return ops;
}

async function removeLists(ctx: RepoContext, listIds: readonly string[], tail: WriteOp[] = []): Promise<Removal> {
  const { result, tombstoned } = await ctx.command([...(await removeListsOps(ctx, listIds)), ...tail]);
  return { stamp: result.stamp, ids: tombstoned };
}

export function createListsRepo(ctx: RepoContext) {
  const list = async (opts: Include = {}): Promise<List[]> => {
    const where = opts.includeDeleted ? '' : ' WHERE deleted_at IS NULL';
    return ctx.readAll((await ctx.select(`SELECT * FROM lists${where} ORDER BY ${ORDER}`)).map(readList));
  };
  const get = async (id: string, opts: Include = {}): Promise<List | null> => {
    const live = opts.includeDeleted ? '' : ' AND deleted_at IS NULL';
    const rows = await ctx.select(`SELECT * FROM lists WHERE id = $1${live}`, [id]);
    return rows[0] ? ctx.read(readList(rows[0])) : null;
  };
  const readBack = async (id: string): Promise<List> => {
    const found = await get(id, { includeDeleted: true });
    if (!found) throw invalidAfterWrite('list', id);
    return found;
  };
  return {
    list,
    get,
    async create(input: Omit<ListInsertRow, 'id'> & { id?: string }): Promise<List> {
      const id = input.id ?? ctx.ids.next('list');
      await ctx.command([{ kind: 'list.insert', row: { ...input, id } }]);
      return readBack(id);
    },
    async update(id: string, patch: Record<string, unknown>): Promise<List> {
      await ctx.command([{ kind: 'list.update', id, patch }]);
      return readBack(id);
    },
    remove: (id: string): Promise<Removal> => removeLists(ctx, [id]),
    async reorder(ids: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'list.reorder', ids }]);
    },
    async defaultList(): Promise<List | null> {
      return (await list()).find((l) => l.isDefault) ?? null;
    },
  };
}

export function createProjectsRepo(ctx: RepoContext) {
  const get = async (id: string, opts: Include = {}): Promise<Project | null> => {
    const live = opts.includeDeleted ? '' : ' AND deleted_at IS NULL';
    const rows = await ctx.select(`SELECT * FROM projects WHERE id = $1${live}`, [id]);
    return rows[0] ? ctx.read(readProject(rows[0])) : null;
  };
  const readBack = async (id: string): Promise<Project> => {
    const found = await get(id, { includeDeleted: true });
    if (!found) throw invalidAfterWrite('project', id);
    return found;
  };
  const LIVE_LINKS =
    'SELECT lp.list_id, lp.project_id FROM list_projects lp JOIN lists l ON l.id = lp.list_id ' +
    'JOIN projects p ON p.id = lp.project_id WHERE l.deleted_at IS NULL AND p.deleted_at IS NULL';
  return {
    async list(opts: Include = {}): Promise<Project[]> {
      const where = opts.includeDeleted ? '' : ' WHERE deleted_at IS NULL';
      return ctx.readAll((await ctx.select(`SELECT * FROM projects${where} ORDER BY ${ORDER}`)).map(readProject));
    },
    get,
    async create(input: Omit<ProjectInsertRow, 'id'> & { id?: string }): Promise<Project> {
      const id = input.id ?? ctx.ids.next('project');
      await ctx.command([{ kind: 'project.insert', row: { ...input, id } }]);
      return readBack(id);
    },
    async update(id: string, patch: Record<string, unknown>): Promise<Project> {
      await ctx.command([{ kind: 'project.update', id, patch }]);
      return readBack(id);
    },
    async remove(id: string, mode: string): Promise<Removal> {
      if (mode !== 'all') {
        const { result, tombstoned } = await ctx.command([{ kind: 'project.tombstone', id }]);
        return { stamp: result.stamp, ids: tombstoned };
      }
      const own = await ctx.select(
        'SELECT lp.list_id FROM list_projects lp JOIN lists l ON l.id = lp.list_id WHERE lp.project_id = $1 AND l.deleted_at IS NULL ' +
          'AND NOT EXISTS (SELECT 1 FROM list_projects o JOIN projects p ON p.id = o.project_id ' +
          'WHERE o.list_id = lp.list_id AND o.project_id <> $1 AND p.deleted_at IS NULL) ORDER BY lp.rowid',
        [id],
      );
      return removeLists(ctx, own.map((r) => String(r.list_id)), [{ kind: 'project.tombstone', id }]);
    },
    async reorder(ids: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'project.reorder', ids }]);
    },
    async listsOf(projectId: string): Promise<string[]> {
      return (await ctx.select(`${LIVE_LINKS} AND lp.project_id = $1 ORDER BY lp.rowid`, [projectId])).map((r) => String(r.list_id));
    },
    async projectsOf(listId: string): Promise<string[]> {
      return (await ctx.select(`${LIVE_LINKS} AND lp.list_id = $1 ORDER BY lp.rowid`, [listId])).map((r) => String(r.project_id));
    },
    async setListProjects(listId: string, projectIds: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'listProject.set', listId, projectIds }]);
    },
    async addListToProject(listId: string, projectId: string): Promise<void> {
      await ctx.command([{ kind: 'listProject.add', listId, projectId }]);
    },
    async removeListFromProject(listId: string, projectId: string): Promise<void> {
      await ctx.command([{ kind: 'listProject.remove', listId, projectId }]);
    },
    async memberships(): Promise<ListProject[]> {
      return (await ctx.select(`${LIVE_LINKS} ORDER BY lp.rowid`)).map((r) => ({ listId: String(r.list_id), projectId: String(r.project_id) }));
    },
  };
}
