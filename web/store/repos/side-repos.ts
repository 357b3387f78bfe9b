// Templates, smart lists, activity, versions and the device-only tables.
import type { ActivityEvent, SmartList, TaskVersion, Template } from '../../core/records/records';
import type { BindValue, Row } from '../executor';
import { readEvent, readSmartList, readTaskVersion, readTemplate } from '../rows/readers';
import type { ReadOutcome } from '../rows/row-reader';
import type { OpOf, WriteOp } from '../write/ops';
import { timerRepo, localLocksRepo, reminderLedgerRepo, deviceMetaRepo, pendingCommitsRepo, sharesRepo } from './device-tables';
import { groupByTask, inChunks, invalidAfterWrite, placeholders, TASK_SLICE, type RepoContext, type Removal } from './context';

type Named = 'template' | 'smartList';

function createNamedRepo<T>(ctx: RepoContext, kind: Named, table: string, read: (row: Row) => ReadOutcome<T>) {
  const get = async (id: string): Promise<T | null> => {
    const rows = await ctx.select(`SELECT * FROM ${table} WHERE id = $1 AND deleted_at IS NULL`, [id]);
    return rows[0] ? ctx.read(read(rows[0])) : null;
  };
  const entity = kind === 'template' ? 'template' : 'smart list';
  const readBack = async (id: string): Promise<T> => {
    const rows = await ctx.select(`SELECT * FROM ${table} WHERE id = $1`, [id]);
    const found = rows[0] ? ctx.read(read(rows[0])) : null;
    if (!found) throw invalidAfterWrite(entity, id);
    return found;
  };
  const op = (verb: string, fields: Record<string, unknown>) => ({ kind: `${kind}.${verb}`, ...fields }) as WriteOp;
  return {
    async list(): Promise<T[]> {
      return ctx.readAll((await ctx.select(`SELECT * FROM ${table} WHERE deleted_at IS NULL ORDER BY sort_order, created_at, id`)).map(read));
    },
    get,
    async create(input: { id?: string; name: string; sortOrder?: number; isSample?: boolean } & Record<string, unknown>): Promise<T> {
      const id = input.id ?? ctx.ids.next(kind === 'template' ? 'tpl' : 'sl');
      await ctx.command([op('insert', { row: { ...input, id } })]);
      return readBack(id);
    },
    async update(id: string, patch: Record<string, unknown>): Promise<T> {
      await ctx.command([op('update', { id, patch })]);
      return readBack(id);
    },
    async remove(id: string): Promise<Removal> {
      const { result, tombstoned } = await ctx.command([op('tombstone', { id })]);
      return { stamp: result.stamp, ids: tombstoned };
    },
    async restore(id: string, stamp: string): Promise<boolean> {
      const rows = await ctx.select(`SELECT deleted_at FROM ${table} WHERE id = $1`, [id]);
      if (rows[0]?.deleted_at !== stamp) return false;
      await ctx.command([op('untombstone', { id, stamp })]);
      return true;
    },
    async reorder(ids: readonly string[]): Promise<void> {
      await ctx.command([op('reorder', { ids })]);
    },
  };
}

export const createTemplatesRepo = (ctx: RepoContext) => createNamedRepo<Template>(ctx, 'template', 'templates', readTemplate);
export const createSmartListsRepo = (ctx: RepoContext) => createNamedRepo<SmartList>(ctx, 'smartList', 'smart_lists', readSmartList);

export interface Page {
  limit: number;
  /** The last event seen: the page continues after it. */
  before?: { at: string; seq: number };
}

export interface ActivityFilter {
  kinds?: readonly string[];
  since?: string;
  until?: string;
}

export function createActivityRepo(ctx: RepoContext) {
  async function page(conditions: string[], values: BindValue[], p: Page): Promise<(ActivityEvent & { seq: number })[]> {
    const where = [...conditions];
    const all = [...values];
    if (p.before) {
      all.push(p.before.at, p.before.seq);
      const a = `$${all.length - 1}`;
      where.push(`(at < ${a} OR (at = ${a} AND rowid < $${all.length}))`);
    }
    all.push(p.limit);
    const rows = await ctx.select(
      `SELECT *, rowid AS seq FROM events WHERE ${where.length ? where.join(' AND ') : '1'} ORDER BY at DESC, rowid DESC LIMIT $${all.length}`,
      all,
    );
    return rows.flatMap((r) => {
      const event = ctx.read(readEvent(r));
      return event ? [{ ...event, seq: Number(r.seq) }] : [];
    });
  }
  return {
    async append(input: Omit<OpOf<'event.append'>['row'], 'id'> & { id?: string }): Promise<ActivityEvent> {
      const id = input.id ?? ctx.ids.next('evt');
      await ctx.command([{ kind: 'event.append', row: { ...input, id } }]);
      const rows = await ctx.select('SELECT * FROM events WHERE id = $1', [id]);
      const found = rows[0] ? ctx.read(readEvent(rows[0])) : null;
      if (!found) throw invalidAfterWrite('event', id);
      return found;
    },
    async coalesce(id: string, payload: unknown, at: string): Promise<void> {
      await ctx.command([{ kind: 'event.coalesce', id, payload, at }]);
    },
    listByTask: (taskId: string, p: Page) => page(['task_id = $1'], [taskId], p),
    async listRecent(filter: ActivityFilter, p: Page) {
      const conditions: string[] = [];
      const values: BindValue[] = [];
      if (filter.kinds) {
        if (filter.kinds.length === 0) return [];
        conditions.push(`kind IN (${placeholders(filter.kinds.length)})`);
        values.push(...filter.kinds);
      }
      if (filter.since) {
        values.push(filter.since);
        conditions.push(`at >= $${values.length}`);
      }
      if (filter.until) {
        values.push(filter.until);
        conditions.push(`at <= $${values.length}`);
      }
      return page(conditions, values, p);
    },
    async lastByTask(taskId: string) {
      return (await page(['task_id = $1'], [taskId], { limit: 1 }))[0] ?? null;
    },
  };
}

export function createVersionsRepo(ctx: RepoContext) {
  /** Each task's versions, newest first; a version identical to a newer one is hidden. */
  const listForTasks = async (taskIds: readonly string[]): Promise<Map<string, TaskVersion[]>> => {
    const rows = await inChunks(taskIds, TASK_SLICE, (slice) =>
      ctx.select(`SELECT * FROM task_versions WHERE task_id IN (${placeholders(slice.length)}) ORDER BY seq DESC`, slice));
    const seen = new Set<string>();
    const distinct = rows.filter((r) => {
      const key = JSON.stringify([r.task_id, r.updated_at, r.snapshot]);
      if (seen.has(key)) return false;
      seen.add(key);
      return true;
    });
    return groupByTask(ctx.readAll(distinct.map(readTaskVersion)));
  };
  return {
    listByTask: async (taskId: string): Promise<TaskVersion[]> => (await listForTasks([taskId])).get(taskId) ?? [],
    listForTasks,
    async restore(taskId: string, seq: number): Promise<boolean> {
      const version = await ctx.select('SELECT 1 AS ok FROM task_versions WHERE seq = $1 AND task_id = $2', [seq, taskId]);
      const task = await ctx.select('SELECT 1 AS ok FROM tasks WHERE id = $1 AND deleted_at IS NULL', [taskId]);
      if (version.length === 0 || task.length === 0) return false;
      await ctx.command([{ kind: 'version.restore', taskId, seq }]);
      return true;
    },
  };
}

export function createDeviceRepos(ctx: RepoContext) {
  return {
    timer: timerRepo(ctx),
    locks: localLocksRepo(ctx),
    reminders: reminderLedgerRepo(ctx),
    deviceMeta: deviceMetaRepo(ctx),
    pendingCommits: pendingCommitsRepo(ctx),
    shares: sharesRepo(ctx),
  };
}
