// The apply pipeline: ops become one atomic batch, serialised per store.
import { GuardMismatchError } from '../../core/errors';
import { serializeByKey } from '../../core/serialize';
import type { SqlExecutor } from '../executor';
import type { SqlDialect } from '../rows/dialect';
import { createComposer, type ApplyContext, type WriteComposer } from './composer';
import * as device from './device-ops';
import * as lists from './list-ops';
import type { OpOf, WriteKind, WriteOp } from './ops';
import { prefetchInsertChecks } from './prefetch';
import * as records from './record-ops';
import { restoreUpsert } from './restore-op';
import { addClearSample, addTombstone, addUntombstone } from './shared';
import { refuseViewOnly } from './view-only-guard';
import * as tasks from './task-ops';

export type { ApplyContext } from './composer';

export interface ApplyResult {
  scope: { entities: string[]; listIds: string[]; taskIds: string[]; projectIds: string[]; linkTaskIds?: string[] };
  stamp: string;
  rowsAffected: number;
}

export interface ApplyOutcome {
  result: ApplyResult;
  /** Per table, the ids this call tombstoned, in statement order without repeats. */
  tombstoned: Record<string, string[]>;
}

type Handler<K extends WriteKind> = (c: WriteComposer, op: OpOf<K>) => void | Promise<void>;
type Handlers = { [K in WriteKind]: Handler<K> };

const { templateTable: tpl, smartListTable: sl } = records;

const handlers: Handlers = {
  'task.insert': tasks.taskInsert,
  'task.update': tasks.taskUpdate,
  'task.setHome': tasks.taskSetHome,
  'task.move': tasks.taskMove,
  'task.setLists': tasks.taskSetLists,
  'task.reorderInList': tasks.taskReorderInList,
  'task.tombstoneSubtree': tasks.taskTombstoneSubtree,
  'task.untombstoneSubtree': tasks.taskUntombstoneSubtree,
  'membership.remove': tasks.membershipRemove,
  'tag.insert': tasks.tagInsert,
  'tag.tombstone': tasks.tagTombstone,
  'tag.untombstone': tasks.tagUntombstone,
  'taskTag.set': tasks.taskTagSet,
  'taskTag.add': tasks.taskTagAdd,
  'taskTag.remove': tasks.taskTagRemove,
  'list.insert': lists.listInsert,
  'list.update': lists.listUpdate,
  'list.tombstone': lists.listTombstone,
  'list.untombstone': lists.listUntombstone,
  'list.reorder': lists.listReorder,
  'project.insert': lists.projectInsert,
  'project.update': lists.projectUpdate,
  'project.tombstone': lists.projectTombstone,
  'project.reorder': lists.projectReorder,
  'listProject.set': lists.listProjectSet,
  'listProject.add': lists.listProjectAdd,
  'listProject.remove': lists.listProjectRemove,
  'comment.insert': records.commentInsert,
  'comment.update': records.commentUpdate,
  'comment.tombstone': (c, op) => addTombstone(c, 'comments', op.id),
  'comment.untombstone': (c, op) => addUntombstone(c, 'comments', op.id, op.stamp),
  'attachment.insert': records.attachmentInsert,
  'attachment.tombstone': (c, op) => addTombstone(c, 'attachments', op.id),
  'attachment.untombstone': (c, op) => addUntombstone(c, 'attachments', op.id, op.stamp),
  'attachmentFile.set': records.attachmentFileSet,
  'attachmentFile.remove': records.attachmentFileRemove,
  'timeEntry.insert': records.timeEntryInsert,
  'template.insert': (c, op) => records.namedInsert(c, tpl, op.row),
  'template.update': (c, op) => records.namedUpdate(c, tpl, op.id, op.patch),
  'template.tombstone': (c, op) => records.namedTombstone(c, tpl, op.id),
  'template.untombstone': (c, op) => records.namedUntombstone(c, tpl, op.id, op.stamp),
  'template.reorder': (c, op) => records.namedReorder(c, tpl, op.ids),
  'smartList.insert': (c, op) => records.namedInsert(c, sl, op.row),
  'smartList.update': (c, op) => records.namedUpdate(c, sl, op.id, op.patch),
  'smartList.tombstone': (c, op) => records.namedTombstone(c, sl, op.id),
  'smartList.untombstone': (c, op) => records.namedUntombstone(c, sl, op.id, op.stamp),
  'smartList.reorder': (c, op) => records.namedReorder(c, sl, op.ids),
  'event.append': records.eventAppend,
  'event.coalesce': records.eventCoalesce,
  'event.retract': records.eventRetract,
  'version.restore': records.versionRestore,
  'dependency.link': records.dependencyLink,
  'dependency.tombstone': records.dependencyTombstone,
  'dependency.untombstone': records.dependencyUntombstone,
  'lock.set': device.lockSet,
  'lock.clear': device.lockClear,
  'lock.clearAll': device.lockClearAll,
  'timer.set': device.timerSet,
  'timer.clear': device.timerClear,
  'timer.heartbeat': device.timerHeartbeat,
  'deviceMeta.set': device.deviceMetaSet,
  'pendingCommit.insert': device.pendingCommitInsert,
  'pendingCommit.remove': device.pendingCommitRemove,
  'reminder.upsert': device.reminderUpsert,
  'reminder.remove': device.reminderRemove,
  'restore.upsert': restoreUpsert,
};

/** The rows an op touches on the user's behalf: they stop being sample data. */
function clearSampleFlags(c: WriteComposer, op: WriteOp): void {
  switch (op.kind) {
    case 'task.update':
    case 'task.setHome':
      return addClearSample(c, 'tasks', op.id);
    case 'task.setLists':
      return addClearSample(c, 'tasks', op.taskId);
    case 'task.move':
      return op.updates.forEach((u) => addClearSample(c, 'tasks', u.id));
    case 'task.insert':
      if (op.row.parentId) addClearSample(c, 'tasks', op.row.parentId);
      return;
    case 'comment.insert':
    case 'attachment.insert':
    case 'timeEntry.insert':
      return addClearSample(c, 'tasks', op.row.taskId);
    case 'dependency.link':
      addClearSample(c, 'tasks', op.row.predecessorId);
      return addClearSample(c, 'tasks', op.row.successorId);
    case 'list.update':
      return addClearSample(c, 'lists', op.id);
    case 'project.update':
      return addClearSample(c, 'projects', op.id);
    case 'template.update':
      return addClearSample(c, 'templates', op.id);
    case 'smartList.update':
      return addClearSample(c, 'smart_lists', op.id);
    // Tags first: they read the task's flag before the task's own statement clears it.
    case 'taskTag.add':
      addClearSample(c, 'tags', op.tagId, op.taskId);
      return addClearSample(c, 'tasks', op.taskId);
    case 'taskTag.set':
      new Set(op.tagIds).forEach((tagId) => addClearSample(c, 'tags', tagId, op.taskId));
      return addClearSample(c, 'tasks', op.taskId);
    default:
      return;
  }
}

/** Own keys only: a kind such as "toString" must not find a method of every object. */
function handlerOf(kind: string): Handler<WriteKind> | undefined {
  return Object.hasOwn(handlers, kind) ? (handlers as Record<string, Handler<WriteKind>>)[kind] : undefined;
}

async function compose(executor: SqlExecutor, dialect: SqlDialect, ops: readonly WriteOp[], context: ApplyContext): Promise<WriteComposer> {
  // All kinds first: handlers read the database, so an unknown kind later in the call
  // must stop it before anything is sent. The message is the one callers already match on.
  for (const op of ops) {
    if (!handlerOf(op.kind)) throw new Error('not implemented: WP-I1-12');
  }
  const c = createComposer(executor, dialect, context);
  await refuseViewOnly(c, ops);
  await prefetchInsertChecks(c, ops);
  for (const op of ops) {
    const handler = handlerOf(op.kind) as Handler<WriteKind>; // checked above
    await handler(c, op as never);
    clearSampleFlags(c, op);
    c.scope.entities.add(op.kind.split('.')[0] as string);
  }
  return c;
}

/** Runs all ops of one call as one atomic batch; nothing is written when any fails. */
export function applyOps(
  executor: SqlExecutor,
  dialect: SqlDialect,
  ops: readonly WriteOp[],
  context: ApplyContext,
): Promise<ApplyOutcome> {
  return serializeByKey(executor, async () => {
    const c = await compose(executor, dialect, ops, context);
    const statements = c.statements;
    const tombstoned: Record<string, string[]> = {};
    const seen = new Map<string, Set<string>>();
    let rowsAffected = 0;
    if (statements.length > 0) {
      let batch;
      try {
        batch = await executor.batch(statements.map(({ sql, params, expect }) => ({ sql, params, ...(expect ? { expect } : {}) })), 'atomic');
      } catch (e) {
        const onMiss = e instanceof GuardMismatchError ? statements[e.statementIndex]?.onMiss : undefined;
        throw (typeof onMiss === 'function' ? onMiss() : onMiss) ?? e;
      }
      batch.results.forEach((r, i) => {
        const table = statements[i]?.collect;
        if (table === undefined) {
          rowsAffected += r.rowsAffected;
          return;
        }
        const ids = (tombstoned[table] ??= []);
        const known = seen.get(table) ?? new Set<string>();
        seen.set(table, known);
        for (const row of r.rows ?? []) {
          const id = String(row.id);
          if (!known.has(id)) ids.push(id);
          known.add(id);
        }
      });
    }
    const s = c.scope;
    return {
      result: {
        scope: {
          entities: [...s.entities], listIds: [...s.listIds], taskIds: [...s.taskIds], projectIds: [...s.projectIds],
          ...(s.linkTaskIds ? { linkTaskIds: [...s.linkTaskIds] } : {}),
        },
        stamp: c.stamp,
        rowsAffected,
      },
      tombstoned,
    };
  });
}
