// A personal copy of a shared list or project, made when a member loses the
// share while holding unsent work: new ids everywhere, no origin (the copy is
// this device's own), every other column as stored. The statements run in
// the caller's batch outside the applying flag, so capture queues the copy.
import type { IdGenerator, IdPrefix } from '../../core/ids';
import { dependencyIdOf } from '../../core/tag-names';
import type { BindValue, SqlExecutor, Statement } from '../../store/executor';
import { quoted } from '../store/wire-row-sql';

type Row = Record<string, unknown>;
type Ids = Map<string, string>;
export type SharedRoot = { readonly entity: 'list' | 'project'; readonly entityId: string };
export type RootCopy = { readonly id: string; readonly statements: Statement[] };

function insertRow(table: string, row: Row): Statement {
  const columns = Object.keys(row);
  const values = columns.map((_c, i) => `$${i + 1}`);
  return { sql: `INSERT INTO ${table} (${columns.map(quoted).join(', ')}) VALUES (${values.join(', ')})`, params: columns.map((c) => row[c] as BindValue) };
}

const own = (row: Row, changes: Row): Row => ('row_origin' in row ? { ...row, ...changes, row_origin: null } : { ...row, ...changes });

type CopyRun = { readonly db: SqlExecutor; readonly ids: IdGenerator; readonly out: Statement[]; readonly tasks: Ids };

async function copyChildren(run: CopyRun, taskIds: Ids, table: string, prefix: IdPrefix): Promise<Ids> {
  const mapped: Ids = new Map();
  for (const [oldTask, newTask] of taskIds) {
    for (const row of await run.db.select(`SELECT * FROM ${table} WHERE task_id = $1`, [oldTask])) {
      const id = run.ids.next(prefix);
      mapped.set(String(row.id), id);
      const extra = table === 'attachments' ? { path: '' } : {};
      run.out.push(insertRow(table, own(row, { id, task_id: newTask, ...extra })));
    }
  }
  return mapped;
}

async function copyAttachmentFiles(run: CopyRun, attachments: Ids): Promise<void> {
  for (const [oldId, newId] of attachments) {
    const [file] = await run.db.select('SELECT local_path FROM attachment_files WHERE attachment_id = $1', [oldId]);
    if (file) run.out.push(insertRow('attachment_files', { attachment_id: newId, local_path: file.local_path }));
  }
}

/** Copies one list under `title`; answers the new list id and maps its tasks into `run.tasks`. */
async function copyList(run: CopyRun, listId: string, title: string): Promise<{ id: string; tasks: Ids }> {
  const [list] = await run.db.select('SELECT * FROM lists WHERE id = $1', [listId]);
  const id = run.ids.next('list');
  run.out.push(insertRow('lists', own(list ?? {}, { id, title, parent_id: null })));
  const rows = await run.db.select('SELECT * FROM tasks WHERE list_id = $1', [listId]);
  const tasks: Ids = new Map(rows.map((row) => [String(row.id), run.ids.next('task')]));
  for (const row of rows) {
    const parent = typeof row.parent_id === 'string' ? (tasks.get(row.parent_id) ?? null) : null;
    run.out.push(insertRow('tasks', own(row, { id: tasks.get(String(row.id)), list_id: id, parent_id: parent })));
  }
  for (const [oldTask, newTask] of tasks) {
    run.tasks.set(oldTask, newTask);
    for (const tag of await run.db.select('SELECT tag_id FROM task_tags WHERE task_id = $1', [oldTask])) {
      run.out.push(insertRow('task_tags', { task_id: newTask, tag_id: tag.tag_id }));
    }
  }
  await copyChildren(run, tasks, 'comments', 'cmt');
  await copyAttachmentFiles(run, await copyChildren(run, tasks, 'attachments', 'att'));
  await copyChildren(run, tasks, 'time_entries', 'te');
  return { id, tasks };
}

/** Memberships and dependencies among the copied tasks, within the copied lists. */
async function copyLinks(run: CopyRun, lists: Ids): Promise<void> {
  for (const [oldTask, newTask] of run.tasks) {
    for (const m of await run.db.select('SELECT list_id, "order" FROM task_lists WHERE task_id = $1', [oldTask])) {
      const list = lists.get(String(m.list_id));
      if (list) run.out.push(insertRow('task_lists', { task_id: newTask, list_id: list, order: typeof m.order === 'number' ? m.order : 0 }));
    }
    for (const d of await run.db.select('SELECT * FROM task_dependencies WHERE predecessor_id = $1', [oldTask])) {
      const successor = run.tasks.get(String(d.successor_id));
      if (successor) run.out.push(insertRow('task_dependencies', own(d, { id: dependencyIdOf(newTask, successor), predecessor_id: newTask, successor_id: successor })));
    }
  }
}

async function copyProject(run: CopyRun, projectId: string, name: string): Promise<string> {
  const [project] = await run.db.select('SELECT * FROM projects WHERE id = $1', [projectId]);
  if (!project) throw new Error('shareEnded: missing project root');
  const id = run.ids.next('project');
  run.out.push(insertRow('projects', own(project, { id, name })));
  const lists: Ids = new Map();
  const linked = await run.db.select('SELECT l.id, l.title FROM list_projects lp JOIN lists l ON l.id = lp.list_id WHERE lp.project_id = $1', [projectId]);
  for (const list of linked) {
    const copy = await copyList(run, String(list.id), String(list.title));
    lists.set(String(list.id), copy.id);
    run.out.push(insertRow('list_projects', { list_id: copy.id, project_id: id }));
  }
  await copyLinks(run, lists);
  return id;
}

/** The statements of a copy of the shared root named `name`, read now from the store. */
export async function copySharedRoot(db: SqlExecutor, ids: IdGenerator, root: SharedRoot, name: string): Promise<RootCopy> {
  const run: CopyRun = { db, ids, out: [], tasks: new Map() };
  if (root.entity === 'project') return { id: await copyProject(run, root.entityId, name), statements: run.out };
  const [list] = await db.select('SELECT id FROM lists WHERE id = $1', [root.entityId]);
  if (!list) throw new Error('shareEnded: missing list root');
  const copy = await copyList(run, root.entityId, name);
  await copyLinks(run, new Map([[root.entityId, copy.id]]));
  return { id: copy.id, statements: run.out };
}
