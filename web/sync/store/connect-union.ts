// The first binding of the device store to a server: everything local goes
// up, everything remote comes down, and the device keeps one default list.
import { demoteServerDefaultLists } from '../../commands/families/store-setup';
import type { List, Membership, Task } from '../../core/records/records';
import type { SqlExecutor, Statement } from '../../store/executor';
import type { ApplyContext } from '../../store/write/composer';
import type { WriteOp } from '../../store/write/ops';
import { createScopeSync, type SyncRunResult } from '../run/scope-sync';
import type { SyncProgress, SyncRemote } from '../run/run-context';

export type ConnectUnionOptions = {
  readonly origin: string;
  readonly now: () => string;
  readonly onProgress?: (progress: SyncProgress) => void;
  readonly broadcast?: () => void;
  /** The titles the sample data's seeded default list can have. */
  readonly seededTitles: readonly string[];
  /** Runs writes on the store (its repositories' apply). */
  readonly apply: (writes: readonly WriteOp[], context: ApplyContext) => Promise<unknown>;
};

type ListRow = { id: string; title: string; order: number; is_default: number; deleted_at: string | null; updated_at: string | null };

// The planner reads only these members of its records.
const asList = (r: ListRow) => ({ id: r.id, title: r.title, order: r.order, isDefault: r.is_default === 1, deletedAt: r.deleted_at, updatedAt: r.updated_at }) as unknown as List;

async function serverSide(executor: SqlExecutor, remembered: ReadonlySet<string>) {
  const lists = (await executor.select('SELECT id, title, "order", is_default, deleted_at, updated_at FROM lists')) as ListRow[];
  const serverLists = lists.filter((l) => !remembered.has(l.id));
  if (serverLists.length === 0) return null;
  const ids = serverLists.map((l) => l.id);
  const marks = ids.map((_, i) => `$${i + 1}`).join(', ');
  const tasks = await executor.select(`SELECT list_id, deleted_at FROM tasks WHERE list_id IN (${marks})`, ids);
  const memberships = await executor.select(`SELECT list_id FROM task_lists WHERE list_id IN (${marks})`, ids);
  return {
    localLists: lists.filter((l) => remembered.has(l.id)).map(asList),
    serverLists: serverLists.map(asList),
    serverTasks: tasks.map((t) => ({ listId: t.list_id, deletedAt: t.deleted_at }) as unknown as Task),
    serverMemberships: memberships.map((m) => ({ listId: m.list_id }) as unknown as Membership),
  };
}

// Outside the applying flag: the capture triggers queue these for the server.
function statementOf(op: WriteOp, now: string, origin: string): Statement {
  if (op.kind === 'list.tombstone') {
    return {
      sql:
        'UPDATE lists SET deleted_at = $2, updated_at = $2, row_origin = $3 WHERE id = $1 AND deleted_at IS NULL ' +
        'AND NOT EXISTS (SELECT 1 FROM tasks WHERE list_id = $1) AND NOT EXISTS (SELECT 1 FROM task_lists WHERE list_id = $1)',
      params: [op.id, now, origin],
    };
  }
  if (op.kind === 'list.update') {
    const guard = op.guard === undefined ? '' : ' AND updated_at = $4';
    return {
      sql: `UPDATE lists SET is_default = 0, updated_at = $2, row_origin = $3 WHERE id = $1${guard}`,
      params: [op.id, now, origin, ...(op.guard === undefined ? [] : [op.guard])],
    };
  }
  throw new Error(`[sync] unexpected union-connect op: ${op.kind}`);
}

/** Tombstones the server's empty seeded default lists and demotes its other default lists; true when a row changed. */
async function reconcileFirstRunLists(executor: SqlExecutor, remembered: ReadonlySet<string>, options: ConnectUnionOptions): Promise<boolean> {
  const input = await serverSide(executor, remembered);
  if (input === null) return false;
  const plan = demoteServerDefaultLists(input, { seededTitles: options.seededTitles });
  if (plan.length === 0) return false;
  const now = options.now();
  const { results } = await executor.batch(plan.map((op) => statementOf(op, now, options.origin)), 'atomic');
  const changed = plan.filter((_, i) => (results[i]?.rowsAffected ?? 0) > 0);
  for (const op of changed) {
    if (op.kind !== 'list.tombstone') continue;
    await options.apply([{ kind: 'listProject.set', listId: op.id, projectIds: [] }], { now, origin: 'firstRun', system: true });
  }
  return changed.length > 0;
}

export async function connectUnion(executor: SqlExecutor, transport: SyncRemote, options: ConnectUnionOptions): Promise<SyncRunResult> {
  const unit = createScopeSync(executor, { origin: options.origin, now: options.now, scope: null, onProgress: options.onProgress, broadcast: options.broadcast });
  await unit.init();
  const remembered = new Set((await executor.select('SELECT id FROM lists')).map((r) => String(r.id)));
  let changed = false;
  const connected = await unit.connect(transport, async () => {
    changed = await reconcileFirstRunLists(executor, remembered, options);
  });
  if (!changed) return connected;
  const again = await unit.sync(transport);
  return { ...again, pushed: connected.pushed + again.pushed, pulled: connected.pulled + again.pulled, recovered: connected.recovered };
}
