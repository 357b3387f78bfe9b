// Write ops of lists, projects and their links.
import { ConflictError } from '../../core/errors';
import { assertId } from '../../core/ids';
import { ORIGIN_SELECT, params, type WriteComposer } from './composer';
import type { OpOf } from './ops';
import { addReorder, addTombstone, addUntombstone, addUpdate, flagValue, jsonValue, liveCount, patchColumns, type ColumnMap } from './shared';

export const listColumns: ColumnMap = {
  title: { column: 'title' },
  color: { column: 'color' },
  order: { column: 'order' },
  isDefault: { column: 'is_default', write: flagValue },
};

export const projectColumns: ColumnMap = {
  name: { column: 'name' },
  color: { column: 'color' },
  order: { column: 'order' },
};

export async function listInsert(c: WriteComposer, op: OpOf<'list.insert'>): Promise<void> {
  const r = op.row;
  assertId(r.id);
  if (await c.exists('lists', r.id)) throw new ConflictError('list', r.id);
  const order = r.order ?? (await c.nextOrder('lists', liveCount(c, 'lists')));
  const createdAt = r.createdAt ?? c.now;
  const p = params();
  const values = [
    p(r.id), p(r.title), p(r.dueDate ?? null), p(r.color ?? null), p(order), 'NULL', p(createdAt), p(r.updatedAt ?? createdAt),
    'NULL', ORIGIN_SELECT, p(flagValue(r.isSample ?? false)), p(jsonValue(r.extra)), p(flagValue(r.isDefault ?? false)),
  ];
  c.add(
    'INSERT INTO lists (id, title, due_date, color, "order", parent_id, created_at, updated_at, deleted_at, row_origin, ' +
      `is_sample, extra_json, is_default) VALUES (${values.join(', ')})`,
    p,
  );
  c.note('lists', r.id, { exists: true, live: true });
  c.scope.listIds.add(r.id);
}

export function listUpdate(c: WriteComposer, op: OpOf<'list.update'>): void {
  addUpdate(c, { table: 'lists', entity: 'list', id: op.id, columns: patchColumns(listColumns, op.patch), guard: op.guard ?? null });
  c.scope.listIds.add(op.id);
}

export async function listTombstone(c: WriteComposer, op: OpOf<'list.tombstone'>): Promise<void> {
  const rows = await c.executor.select('SELECT project_id FROM list_projects WHERE list_id = $1', [op.id]);
  for (const r of rows) c.scope.projectIds.add(String(r.project_id));
  addTombstone(c, 'lists', op.id);
  const p = params();
  c.add(`DELETE FROM list_projects WHERE list_id = ${p(op.id)}`, p);
  c.scope.listIds.add(op.id);
}

export function listUntombstone(c: WriteComposer, op: OpOf<'list.untombstone'>): void {
  addUntombstone(c, 'lists', op.id, op.stamp);
  c.scope.listIds.add(op.id);
}

export const listReorder = (c: WriteComposer, op: OpOf<'list.reorder'>) => addReorder(c, 'lists', 'order', op.ids);

export async function projectInsert(c: WriteComposer, op: OpOf<'project.insert'>): Promise<void> {
  const r = op.row;
  assertId(r.id);
  if (await c.exists('projects', r.id)) throw new ConflictError('project', r.id);
  const order = r.order ?? (await c.nextOrder('projects', liveCount(c, 'projects')));
  const createdAt = r.createdAt ?? c.now;
  const p = params();
  const values = [
    p(r.id), p(r.name), p(r.color ?? null), p(order), p(createdAt), p(r.updatedAt ?? createdAt), 'NULL', ORIGIN_SELECT,
    p(flagValue(r.isSample ?? false)), p(jsonValue(r.extra)),
  ];
  c.add(
    'INSERT INTO projects (id, name, color, "order", created_at, updated_at, deleted_at, row_origin, is_sample, extra_json) ' +
      `VALUES (${values.join(', ')})`,
    p,
  );
  c.note('projects', r.id, { exists: true, live: true });
  c.scope.projectIds.add(r.id);
}

export function projectUpdate(c: WriteComposer, op: OpOf<'project.update'>): void {
  addUpdate(c, { table: 'projects', entity: 'project', id: op.id, columns: patchColumns(projectColumns, op.patch), guard: op.guard ?? null });
  c.scope.projectIds.add(op.id);
}

export async function projectTombstone(c: WriteComposer, op: OpOf<'project.tombstone'>): Promise<void> {
  const rows = await c.executor.select('SELECT list_id FROM list_projects WHERE project_id = $1', [op.id]);
  for (const r of rows) c.scope.listIds.add(String(r.list_id));
  addTombstone(c, 'projects', op.id);
  const p = params();
  c.add(`DELETE FROM list_projects WHERE project_id = ${p(op.id)}`, p);
  c.scope.projectIds.add(op.id);
}

export const projectReorder = (c: WriteComposer, op: OpOf<'project.reorder'>) => addReorder(c, 'projects', 'order', op.ids);

function addLink(c: WriteComposer, listId: string, projectId: string): void {
  const p = params();
  c.add(`INSERT OR IGNORE INTO list_projects (list_id, project_id) VALUES (${p(listId)}, ${p(projectId)})`, p);
  c.scope.listIds.add(listId);
  c.scope.projectIds.add(projectId);
}

export function listProjectSet(c: WriteComposer, op: OpOf<'listProject.set'>): void {
  const p = params();
  const keep = op.projectIds.length === 0 ? '' : ` AND project_id NOT IN (${op.projectIds.map((id) => p(id)).join(', ')})`;
  c.add(`DELETE FROM list_projects WHERE list_id = ${p(op.listId)}${keep}`, p);
  for (const projectId of new Set(op.projectIds)) addLink(c, op.listId, projectId);
  c.scope.listIds.add(op.listId);
}

export const listProjectAdd = (c: WriteComposer, op: OpOf<'listProject.add'>): void => addLink(c, op.listId, op.projectId);

export function listProjectRemove(c: WriteComposer, op: OpOf<'listProject.remove'>): void {
  const p = params();
  c.add(`DELETE FROM list_projects WHERE list_id = ${p(op.listId)} AND project_id = ${p(op.projectId)}`, p);
  c.scope.listIds.add(op.listId);
  c.scope.projectIds.add(op.projectId);
}

