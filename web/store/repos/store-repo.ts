// Store-wide reads and upkeep: info, diagnostics, purging old tombstones, sample data.
import { NotFoundError, UnsupportedError } from '../../core/errors';
import { entityOfTable } from '../../core/records/entity-registry';
import type { Row, SqlExecutor, Statement } from '../executor';
import type { WriteOp } from '../write/ops';
import type { RepoContext } from './context';

/** Tombstoned before the cutoff ($1) and not waiting to be sent. */
function purgeable(table: string): string {
  return (
    `${table}.deleted_at IS NOT NULL AND ${table}.deleted_at < $1 AND NOT EXISTS ` +
    `(SELECT 1 FROM sync_outbox o WHERE o.entity = '${entityOfTable(table) as string}' AND o.id = ${table}.id)`
  );
}

// A tombstoned task stays while any task kept lies below it.
const DOOMED_TASKS =
  'WITH RECURSIVE kept(id) AS (SELECT parent_id FROM tasks WHERE parent_id IS NOT NULL AND NOT ' +
  `(${purgeable('tasks')}) UNION SELECT t.parent_id FROM tasks t JOIN kept k ON t.id = k.id WHERE t.parent_id IS NOT NULL), ` +
  `doomed(id) AS (SELECT id FROM tasks WHERE ${purgeable('tasks')} AND id NOT IN (SELECT id FROM kept)) `;

const DOOMED_LISTS = `SELECT id FROM lists WHERE ${purgeable('lists')} AND NOT EXISTS (SELECT 1 FROM tasks WHERE tasks.list_id = lists.id)`;

export interface PurgeResult {
  before: string;
  counts: Record<string, number>;
  localPaths: string[];
}

type Flagged = { id: string; isSample: boolean; deletedAt: string | null };

/** What the sample-data planner looks at. */
export interface SampleSnapshot {
  tasks: (Flagged & { parentId: string | null; listId: string; order: number })[];
  memberships: { taskId: string; listId: string }[];
  lists: (Flagged & { order: number; isDefault: boolean })[];
  projects: Flagged[];
  listProjects: { listId: string; projectId: string }[];
  tags: Flagged[];
  smartLists: Flagged[];
  templates: Flagged[];
}

/** Sample-data removal plan: which rows to tombstone and which user tasks to rescue. */
export type SamplePlanner = (snapshot: SampleSnapshot, rescue: { kind: 'existing'; listId: string }) => {
  ops: WriteOp[];
  counts: { rescued: number };
};

const flagged = (r: Row): Flagged => ({ id: String(r.id), isSample: r.is_sample === 1, deletedAt: (r.deleted_at ?? null) as string | null });

async function sampleSnapshot(ctx: RepoContext): Promise<SampleSnapshot> {
  const all = (table: string) => ctx.select(`SELECT * FROM ${table}`);
  return {
    tasks: (await all('tasks')).map((r) => ({
      ...flagged(r), parentId: (r.parent_id ?? null) as string | null, listId: String(r.list_id), order: Number(r.order),
    })),
    memberships: (await all('task_lists')).map((r) => ({ taskId: String(r.task_id), listId: String(r.list_id) })),
    lists: (await all('lists')).map((r) => ({ ...flagged(r), order: Number(r.order), isDefault: r.is_default === 1 })),
    projects: (await all('projects')).map(flagged),
    listProjects: (await all('list_projects')).map((r) => ({ listId: String(r.list_id), projectId: String(r.project_id) })),
    tags: (await all('tags')).map(flagged),
    smartLists: (await all('smart_lists')).map(flagged),
    templates: (await all('templates')).map(flagged),
  };
}

export function createStoreRepo(ctx: RepoContext, samplePlanner?: SamplePlanner) {
  return {
    store: {
      async info(): Promise<{ schemaVersion: number; origin: string; synced: boolean }> {
        // A store that was never opened lacks these tables: that reads as version 0, no origin.
        const version = await ctx.select('SELECT version FROM schema_meta WHERE id = 1').catch(() => []);
        const origin = await ctx.select('SELECT origin FROM sync_ctl WHERE id = 1').catch(() => []);
        const bound = await ctx.select("SELECT 1 AS ok FROM device_meta WHERE key = 'sync_bound_at'").catch(() => []);
        return {
          schemaVersion: typeof version[0]?.version === 'number' ? version[0].version : 0,
          origin: typeof origin[0]?.origin === 'string' ? origin[0].origin : '',
          synced: bound.length > 0,
        };
      },
      diagnostics: () => ({ invalidRows: ctx.log.list() }),
      async purgeTombstones(cutoff: string): Promise<PurgeResult> {
        const del = (table: string, where = purgeable(table), head = ''): Statement => ({
          sql: `${head}DELETE FROM ${table} WHERE ${where}`,
          params: [cutoff],
        });
        const deletions: [string, Statement][] = [
          ['task_dependencies', del('task_dependencies')],
          ['time_entries', del('time_entries')],
          ['comments', del('comments')],
          ['attachments', del('attachments')],
          ['tasks', del('tasks', 'id IN (SELECT id FROM doomed)', DOOMED_TASKS)],
          ['tags', del('tags')],
          ['templates', del('templates')],
          ['smart_lists', del('smart_lists')],
          ['local_locks', {
            sql:
              `DELETE FROM local_locks WHERE (entity_type = 'list' AND entity_id IN (${DOOMED_LISTS})) ` +
              `OR (entity_type = 'project' AND entity_id IN (SELECT id FROM projects WHERE ${purgeable('projects')}))`,
            params: [cutoff],
          }],
          ['lists', del('lists', `id IN (${DOOMED_LISTS})`)],
          ['projects', del('projects')],
        ];
        const statements: Statement[] = [
          { sql: 'UPDATE sync_ctl SET applying = 1 WHERE id = 1' },
          {
            sql:
              `${DOOMED_TASKS}SELECT f.local_path FROM attachment_files f JOIN attachments ON attachments.id = f.attachment_id ` +
              `WHERE (${purgeable('attachments')}) OR attachments.task_id IN (SELECT id FROM doomed) ORDER BY f.local_path`,
            params: [cutoff],
          },
          { sql: `${DOOMED_TASKS}DELETE FROM reminder_ledger WHERE task_id IN (SELECT id FROM doomed)`, params: [cutoff] },
          ...deletions.map(([, s]) => s),
          { sql: 'UPDATE sync_ctl SET applying = 0 WHERE id = 1' },
        ];
        const { results } = await ctx.executor.batch(statements, 'atomic');
        const counts: Record<string, number> = {};
        deletions.forEach(([table], i) => {
          const n = results[i + 3]?.rowsAffected ?? 0;
          if (n > 0 && table !== 'local_locks') counts[table] = n;
        });
        const localPaths = (results[1]?.rows ?? []).map((r) => String(r.local_path));
        return { before: cutoff, counts, localPaths };
      },
    },
    sample: {
      async hasSampleData(): Promise<boolean> {
        const tables = ['tasks', 'lists', 'projects', 'tags', 'smart_lists', 'templates'];
        const sql = tables.map((t) => `SELECT 1 AS ok FROM ${t} WHERE is_sample = 1 AND deleted_at IS NULL`).join(' UNION ALL ');
        return (await ctx.select(`SELECT EXISTS (${sql}) AS any_sample`))[0]?.any_sample === 1;
      },
      async deleteSampleData(input: { rescueListId: string; stamp: string }) {
        const live = await ctx.select('SELECT 1 AS ok FROM lists WHERE id = $1 AND deleted_at IS NULL', [input.rescueListId]);
        if (live.length === 0) throw new NotFoundError('list', input.rescueListId);
        if (!samplePlanner) throw new UnsupportedError('sample.deleteSampleData');
        const plan = samplePlanner(await sampleSnapshot(ctx), { kind: 'existing', listId: input.rescueListId });
        const { tombstoned } = await ctx.apply(plan.ops, { now: ctx.now(), stamp: input.stamp, origin: 'command' });
        const counts: Record<string, number> = { rescued: plan.counts.rescued };
        for (const [table, ids] of Object.entries(tombstoned)) if (ids.length > 0) counts[table] = ids.length;
        return { stamp: input.stamp, counts };
      },
    },
  };
}

/** Rows still waiting to be sent: the quit guard asks before closing. */
export async function countPendingWrites(executor: SqlExecutor): Promise<number> {
  const rows = await executor.select('SELECT COUNT(*) AS n FROM sync_outbox');
  return Number(rows[0]?.n ?? 0);
}

export async function deleteDeviceMeta(executor: SqlExecutor, key: string): Promise<void> {
  await executor.execute('DELETE FROM device_meta WHERE key = $1', [key]);
}
