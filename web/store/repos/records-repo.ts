// Tags, comments, attachments, time entries and dependencies.
import { checkDependencyLink } from '../../core/dependencies';
import { CycleError, DuplicateError, NotFoundError } from '../../core/errors';
import { K } from '../../core/k';
import type { Attachment, Comment, Dependency, Tag, TimeEntry } from '../../core/records/records';
import { resolveTagByName } from '../../core/tags';
import { dependencyIdOf } from '../../core/tag-names';
import type { Row } from '../executor';
import { readAttachment, readComment, readDependency, readTag, readTimeEntry } from '../rows/readers';
import type { OpOf, WriteOp } from '../write/ops';
import { groupByTask, inChunks, invalidAfterWrite, placeholders, TASK_SLICE, type RepoContext, type Removal } from './context';
import { checkTextLimit } from './text-limit';

async function removal(ctx: RepoContext, ops: WriteOp[]): Promise<Removal> {
  const { result, tombstoned } = await ctx.command(ops);
  return { stamp: result.stamp, ids: tombstoned };
}

/** Revives a row only when its tombstone carries this stamp. */
async function restoreRow(ctx: RepoContext, table: string, op: WriteOp, id: string, stamp: string): Promise<boolean> {
  const rows = await ctx.select(`SELECT deleted_at FROM ${table} WHERE id = $1`, [id]);
  if (rows[0]?.deleted_at !== stamp) return false;
  await ctx.command([op]);
  return true;
}

const byCode = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export function createTagsRepo(ctx: RepoContext) {
  const all = async (): Promise<Tag[]> => ctx.readAll((await ctx.select('SELECT * FROM tags')).map(readTag));
  return {
    async list(opts: { includeDeleted?: boolean } = {}): Promise<Tag[]> {
      const tags = (await all()).filter((t) => opts.includeDeleted || t.deletedAt === null);
      return tags.sort((a, b) => byCode(a.name, b.name) || byCode(a.id, b.id));
    },
    async createTag(name: string, color: string | null = null): Promise<Tag> {
      const now = ctx.now();
      const resolution = resolveTagByName(await all(), name, now, color);
      if (resolution.ops.length > 0) await ctx.command([...resolution.ops] as WriteOp[], now);
      const rows = await ctx.select('SELECT * FROM tags WHERE id = $1', [resolution.tag.id]);
      const tag = rows[0] ? ctx.read(readTag(rows[0])) : null;
      if (!tag) throw new Error(`tag ${resolution.tag.id} is invalid`);
      return tag;
    },
    remove: (id: string) => removal(ctx, [{ kind: 'tag.tombstone', id }]),
    restore: (id: string, stamp: string) => restoreRow(ctx, 'tags', { kind: 'tag.untombstone', id, stamp }, id, stamp),
    async setTaskTags(taskId: string, tagIds: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'taskTag.set', taskId, tagIds }]);
    },
    async addTaskTag(taskId: string, tagId: string): Promise<void> {
      await ctx.command([{ kind: 'taskTag.add', taskId, tagId }]);
    },
    async removeTaskTag(taskId: string, tagId: string): Promise<void> {
      await ctx.command([{ kind: 'taskTag.remove', taskId, tagId }]);
    },
    async tagsForTasks(taskIds: readonly string[]): Promise<Record<string, Tag[]>> {
      const rows = await inChunks(taskIds, TASK_SLICE, (slice) =>
        ctx.select(
          'SELECT tt.task_id AS link_task_id, t.* FROM task_tags tt JOIN tags t ON t.id = tt.tag_id ' +
            `WHERE t.deleted_at IS NULL AND tt.task_id IN (${placeholders(slice.length)}) ORDER BY t.name, t.id`,
          slice,
        ),
      );
      const out: Record<string, Tag[]> = {};
      for (const r of rows) {
        const tag = ctx.read(readTag(r));
        if (tag) (out[String(r.link_task_id)] ??= []).push(tag);
      }
      return out;
    },
  };
}

const countsOf = (rows: Row[]): Record<string, number> => Object.fromEntries(rows.map((r) => [String(r.task_id), Number(r.n)]));

export function createCommentsRepo(ctx: RepoContext) {
  const max = K.commentBodyMaxChars as number;
  const readBack = async (id: string): Promise<Comment> => {
    const rows = await ctx.select('SELECT * FROM comments WHERE id = $1', [id]);
    const found = rows[0] ? ctx.read(readComment(rows[0])) : null;
    if (!found) throw invalidAfterWrite('comment', id);
    return found;
  };
  /** The live comments of each task, oldest first. */
  const listForTasks = async (taskIds: readonly string[]): Promise<Map<string, Comment[]>> => {
    const rows = await inChunks(taskIds, TASK_SLICE, (slice) =>
      ctx.select(`SELECT * FROM comments WHERE task_id IN (${placeholders(slice.length)}) AND deleted_at IS NULL ORDER BY created_at, rowid`, slice));
    return groupByTask(ctx.readAll(rows.map(readComment)));
  };
  return {
    listByTask: async (taskId: string): Promise<Comment[]> => (await listForTasks([taskId])).get(taskId) ?? [],
    listForTasks,
    async countsByTask(): Promise<Record<string, number>> {
      return countsOf(
        await ctx.select(
          'SELECT c.task_id, COUNT(*) AS n FROM comments c JOIN tasks t ON t.id = c.task_id ' +
            'WHERE c.deleted_at IS NULL AND t.deleted_at IS NULL GROUP BY c.task_id',
        ),
      );
    },
    async add(input: Omit<OpOf<'comment.insert'>['row'], 'id'> & { id?: string }): Promise<Comment> {
      checkTextLimit('body', input.body, null, max);
      const id = input.id ?? ctx.ids.next('cmt');
      await ctx.command([{ kind: 'comment.insert', row: { ...input, id } }]);
      return readBack(id);
    },
    async update(id: string, body: string): Promise<Comment> {
      if (body.length > max) {
        const rows = await ctx.select('SELECT body FROM comments WHERE id = $1', [id]);
        checkTextLimit('body', body, (rows[0]?.body ?? null) as string | null, max);
      }
      await ctx.command([{ kind: 'comment.update', id, body }]);
      return readBack(id);
    },
    remove: (id: string) => removal(ctx, [{ kind: 'comment.tombstone', id }]),
    restore: (id: string, stamp: string) => restoreRow(ctx, 'comments', { kind: 'comment.untombstone', id, stamp }, id, stamp),
  };
}

const ATTACHMENT_SELECT = 'SELECT a.*, f.local_path FROM attachments a LEFT JOIN attachment_files f ON f.attachment_id = a.id';

export function createAttachmentsRepo(ctx: RepoContext) {
  /** The live attachments of each task, newest first. */
  const listForTasks = async (taskIds: readonly string[]): Promise<Map<string, Attachment[]>> => {
    const rows = await inChunks(taskIds, TASK_SLICE, (slice) =>
      ctx.select(`${ATTACHMENT_SELECT} WHERE a.task_id IN (${placeholders(slice.length)}) AND a.deleted_at IS NULL ORDER BY a.created_at DESC, a.id DESC`, slice));
    return groupByTask(ctx.readAll(rows.map(readAttachment)));
  };
  return {
    async localFiles(): Promise<Attachment[]> {
      const rows = await ctx.select(`${ATTACHMENT_SELECT} WHERE f.local_path IS NOT NULL ORDER BY a.id`);
      return rows.map((r) => {
        const outcome = readAttachment(r);
        if (!outcome.ok) throw new Error('invalid local-file snapshot');
        return outcome.value;
      });
    },
    listByTask: async (taskId: string): Promise<Attachment[]> => (await listForTasks([taskId])).get(taskId) ?? [],
    listForTasks,
    async countsByTask(): Promise<Record<string, number>> {
      return countsOf(
        await ctx.select(
          'SELECT a.task_id, COUNT(*) AS n FROM attachments a JOIN tasks t ON t.id = a.task_id ' +
            'WHERE a.deleted_at IS NULL AND t.deleted_at IS NULL GROUP BY a.task_id',
        ),
      );
    },
    async add(input: Omit<OpOf<'attachment.insert'>['row'], 'id'> & { id?: string }): Promise<Attachment> {
      const id = input.id ?? ctx.ids.next('att');
      await ctx.command([{ kind: 'attachment.insert', row: { ...input, id } }]);
      const rows = await ctx.select(`${ATTACHMENT_SELECT} WHERE a.id = $1`, [id]);
      const found = rows[0] ? ctx.read(readAttachment(rows[0])) : null;
      if (!found) throw invalidAfterWrite('attachment', id);
      return found;
    },
    remove: (id: string) => removal(ctx, [{ kind: 'attachment.tombstone', id }]),
    restore: (id: string, stamp: string) => restoreRow(ctx, 'attachments', { kind: 'attachment.untombstone', id, stamp }, id, stamp),
    async setLocalFile(id: string, localPath: string): Promise<void> {
      await ctx.command([{ kind: 'attachmentFile.set', attachmentId: id, localPath }]);
    },
    async removeLocalFile(id: string): Promise<string | null> {
      const rows = await ctx.select('SELECT local_path FROM attachment_files WHERE attachment_id = $1', [id]);
      if (!rows[0]) return null;
      await ctx.command([{ kind: 'attachmentFile.remove', attachmentId: id }]);
      return String(rows[0].local_path);
    },
  };
}

const ENTRY_ORDER = 'ORDER BY started_at, created_at, rowid';

export function createTimeEntriesRepo(ctx: RepoContext) {
  return {
    async listByTask(taskId: string): Promise<TimeEntry[]> {
      return ctx.readAll((await ctx.select(`SELECT * FROM time_entries WHERE task_id = $1 AND deleted_at IS NULL ${ENTRY_ORDER}`, [taskId])).map(readTimeEntry));
    },
    async listSince(instant: string): Promise<TimeEntry[]> {
      return ctx.readAll((await ctx.select(`SELECT * FROM time_entries WHERE started_at >= $1 AND deleted_at IS NULL ${ENTRY_ORDER}`, [instant])).map(readTimeEntry));
    },
    /** Seconds per task, never below 0. */
    async totals(taskIds?: readonly string[]): Promise<Record<string, number>> {
      const sum = 'SELECT task_id, MAX(0, SUM(seconds)) AS n FROM time_entries WHERE deleted_at IS NULL';
      const rows = taskIds
        ? await inChunks(taskIds, TASK_SLICE, (slice) => ctx.select(`${sum} AND task_id IN (${placeholders(slice.length)}) GROUP BY task_id`, slice))
        : await ctx.select(`${sum} GROUP BY task_id`);
      return countsOf(rows);
    },
    async append(entry: OpOf<'timeEntry.insert'>['row']): Promise<TimeEntry> {
      if (entry.seconds < 0 && entry.kind !== 'adjustment') throw new RangeError(`time entry ${entry.id}: negative seconds only for adjustments`);
      if (entry.kind === 'session' && (entry.endedAt ?? null) === null) throw new RangeError(`time entry ${entry.id}: a session has an end`);
      await ctx.command([{ kind: 'timeEntry.insert', row: entry }]);
      const rows = await ctx.select('SELECT * FROM time_entries WHERE id = $1', [entry.id]);
      const found = rows[0] ? ctx.read(readTimeEntry(rows[0])) : null;
      if (!found) throw invalidAfterWrite('time entry', entry.id);
      return found;
    },
  };
}

export function createDependenciesRepo(ctx: RepoContext) {
  const read = async (where: string): Promise<Dependency[]> =>
    ctx.readAll((await ctx.select(`SELECT * FROM task_dependencies ${where} ORDER BY created_at, rowid`)).map(readDependency));
  const live = () => read('WHERE deleted_at IS NULL');
  return {
    list: (opts: { includeDeleted?: boolean } = {}) => (opts.includeDeleted ? read('') : live()),
    async forTask(taskId: string): Promise<{ predecessors: Dependency[]; successors: Dependency[] }> {
      const all = await live();
      return { predecessors: all.filter((d) => d.successorId === taskId), successors: all.filter((d) => d.predecessorId === taskId) };
    },
    async link(predecessorId: string, successorId: string): Promise<Dependency> {
      const check = checkDependencyLink(await live(), predecessorId, successorId);
      if (check === 'self' || check === 'cycle') throw new CycleError(check);
      if (check === 'duplicate') throw new DuplicateError();
      for (const id of [predecessorId, successorId]) {
        const rows = await ctx.select('SELECT 1 AS ok FROM tasks WHERE id = $1 AND deleted_at IS NULL', [id]);
        if (rows.length === 0) throw new NotFoundError('task', id);
      }
      const id = dependencyIdOf(predecessorId, successorId);
      await ctx.command([{ kind: 'dependency.link', row: { id, predecessorId, successorId } }]);
      const rows = await ctx.select('SELECT * FROM task_dependencies WHERE predecessor_id = $1 AND successor_id = $2', [predecessorId, successorId]);
      const found = rows[0] ? ctx.read(readDependency(rows[0])) : null;
      if (!found) throw invalidAfterWrite('dependency', id);
      return found;
    },
    async unlink(id: string): Promise<Removal> {
      const rows = await ctx.select('SELECT 1 AS ok FROM task_dependencies WHERE id = $1 AND deleted_at IS NULL', [id]);
      if (rows.length === 0) throw new NotFoundError('dependency', id);
      return removal(ctx, [{ kind: 'dependency.tombstone', id }]);
    },
    restore: (id: string, stamp: string) =>
      restoreRow(ctx, 'task_dependencies', { kind: 'dependency.untombstone', id, stamp }, id, stamp),
  };
}
