// Reading a copy of a 1.x store into the schema-19 export form. Table and
// column names come from the fixed table below, never from the file.
import { ImportError } from '../core/errors';
import type { Row, SqlExecutor } from '../store/executor';

const COLUMNS: Readonly<Record<string, readonly (readonly [string, string])[]>> = {
  lists: [['id', 'id'], ['title', 'title'], ['due_date', 'dueDate'], ['color', 'color'], ['order', 'order'], ['parent_id', 'parentId'],
    ['locked', 'locked'], ['created_at', 'createdAt'], ['updated_at', 'updatedAt']],
  projects: [['id', 'id'], ['name', 'name'], ['color', 'color'], ['order', 'order'], ['locked', 'locked'], ['created_at', 'createdAt'],
    ['updated_at', 'updatedAt']],
  tags: [['id', 'id'], ['name', 'name'], ['color', 'color']],
  tasks: [['id', 'id'], ['list_id', 'listId'], ['title', 'title'], ['description', 'description'], ['status', 'status'],
    ['importance', 'importance'], ['urgency', 'urgency'], ['weight', 'weight'], ['start_date', 'startDate'], ['due_date', 'dueDate'],
    ['order', 'order'], ['completed_at', 'completedAt'], ['parent_id', 'parentId'], ['auto_complete', 'autoComplete'],
    ['recurrence', 'recurrence'], ['time_spent_seconds', 'timeSpentSeconds'], ['timer_started_at', 'timerStartedAt'],
    ['time_estimate_seconds', 'timeEstimateSeconds'], ['created_at', 'createdAt'], ['updated_at', 'updatedAt']],
  comments: [['id', 'id'], ['task_id', 'taskId'], ['body', 'body'], ['created_at', 'createdAt'], ['updated_at', 'updatedAt']],
  attachments: [['id', 'id'], ['task_id', 'taskId'], ['name', 'name'], ['path', 'path'], ['size', 'size'], ['created_at', 'createdAt']],
  list_projects: [['list_id', 'listId'], ['project_id', 'projectId']],
  task_lists: [['task_id', 'taskId'], ['list_id', 'listId'], ['order', 'order']],
  task_tags: [['task_id', 'taskId'], ['tag_id', 'tagId']],
};

async function readTable(db: SqlExecutor, table: string): Promise<Row[]> {
  const mapping = COLUMNS[table] ?? [];
  const present = new Set((await db.select(`PRAGMA table_info("${table}")`)).map((r) => String(r.name)));
  const picked = mapping.filter(([column]) => present.has(column));
  if (picked.length === 0) return [];
  return db.select(`SELECT ${picked.map(([column, field]) => `"${column}" AS "${field}"`).join(', ')} FROM "${table}"`);
}

async function schemaVersion(db: SqlExecutor): Promise<number> {
  let rows: Row[] = [];
  try {
    rows = await db.select('SELECT version FROM schema_meta WHERE id = 1');
  } catch {
    // No schema_meta: not a store of this product.
  }
  const version = rows[0]?.version;
  if (typeof version !== 'number' || !Number.isFinite(version) || version === 0) throw new ImportError('not_nivora');
  return version;
}

const flag = (v: unknown) => v === true || v === 1;

function recurrenceOf(v: unknown): unknown {
  if (typeof v === 'object' && v !== null) return v;
  if (typeof v !== 'string') return null;
  try {
    return JSON.parse(v) as unknown;
  } catch {
    return null;
  }
}

/** The 1.x data in the schema-19 export form; throws ImportError "not_nivora". */
export async function readLegacyStore(db: SqlExecutor, exportedAt: string): Promise<unknown> {
  const version = await schemaVersion(db);
  const read = async (table: string) => readTable(db, table);
  const [lists, projects, tags, tasks, comments, attachments, listProjects, taskLists, taskTags] = await Promise.all(
    ['lists', 'projects', 'tags', 'tasks', 'comments', 'attachments', 'list_projects', 'task_lists', 'task_tags'].map(read),
  ) as Row[][];
  const tagById = new Map((tags ?? []).map((t) => [String(t.id), { id: t.id, name: t.name, color: typeof t.color === 'string' ? t.color : null }]));
  const collator = new Intl.Collator();
  const tagsOf = (taskId: unknown) => (taskTags ?? [])
    .filter((l) => String(l.taskId) === String(taskId) && tagById.has(String(l.tagId)))
    .map((l) => tagById.get(String(l.tagId)) as { id: unknown; name: unknown; color: string | null })
    .sort((a, b) => collator.compare(String(a.name), String(b.name)));
  const locked = (rows: Row[] | undefined) => (rows ?? []).map((r) => ('locked' in r ? { ...r, locked: flag(r.locked) } : r));
  return {
    schemaVersion: version,
    exportedAt,
    app: 'nivora',
    data: {
      lists: locked(lists),
      projects: locked(projects),
      tasks: (tasks ?? []).map((t) => ({
        ...t,
        ...('autoComplete' in t ? { autoComplete: flag(t.autoComplete) } : {}),
        ...('recurrence' in t ? { recurrence: recurrenceOf(t.recurrence) } : {}),
        tags: tagsOf(t.id),
      })),
      tags: tags ?? [],
      comments: comments ?? [],
      attachments: attachments ?? [],
      listProjects: (listProjects ?? []).map((r) => ({ listId: String(r.listId), projectId: String(r.projectId) })),
      taskLists: (taskLists ?? []).map((r) => ({
        taskId: String(r.taskId), listId: String(r.listId), ...(r.order === null || r.order === undefined ? {} : { order: Number(r.order) }),
      })),
    },
  };
}
