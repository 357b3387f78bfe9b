// An in-memory stand-in for the SQL store at the engine's interfaces: an
// executor that commits atomic batches, and repositories over it that keep
// tasks, lists and device_meta rows. Switches make batches fail before or
// after they commit.
import { ConstraintError, DomainError, NotFoundError } from '../../core/errors';
import type { Task } from '../../core/records/records';
import type { WebStorage } from '../../store/device-storage';
import type { StageLocks } from '../native-stage';
import { newTaskRow } from '../optimistic';
import type { ApplyResult, Repos, SqlExecutor, Statement, WriteOp } from '../store-shapes';

type Rec = Record<string, unknown>;

export function memoryDb() {
  const state = {
    tasks: new Map<string, Task>(),
    meta: new Map<string, string>(),
    batches: 0,
    /** Fails the next batches before anything commits (count), with this error. */
    failBefore: 0,
    failError: (): unknown => new DomainError('io', 'disk I/O error'),
    /** Commits the next batch, then answers with an error as if the reply was lost. */
    failAfterCommit: 0,
    /** Fails every read of tasks, for reload failures. */
    failReads: false,
  };

  function commit(statements: readonly Statement[]): void {
    const tasks = new Map(state.tasks);
    const meta = new Map(state.meta);
    for (const s of statements) {
      const params = s.params ?? [];
      if (s.sql.startsWith('INSERT INTO device_meta')) {
        if (meta.has(String(params[0]))) throw new ConstraintError('unique', 'UNIQUE constraint failed: device_meta.key');
        meta.set(String(params[0]), String(params[1]));
      } else if (s.sql === 'OP') {
        applyOp(tasks, JSON.parse(String(params[0])) as WriteOp & Rec, String(params[1]));
      }
    }
    state.tasks = tasks;
    state.meta = meta;
  }

  const executor: SqlExecutor = {
    dialect: 'sqlite',
    readOnly: false,
    async execute(sql, params = []) {
      if (sql.startsWith('INSERT INTO device_meta')) {
        commit([{ sql, params }]);
        return { rowsAffected: 1 };
      }
      if (sql.startsWith('DELETE FROM device_meta')) {
        const had = state.meta.delete(String(params[0]));
        return { rowsAffected: had ? 1 : 0 };
      }
      throw new Error(`unexpected SQL ${sql}`);
    },
    async select(sql, params = []) {
      if (!sql.startsWith('SELECT value FROM device_meta')) throw new Error(`unexpected SQL ${sql}`);
      const value = state.meta.get(String(params[0]));
      return value === undefined ? [] : [{ value }];
    },
    async batch(statements, mode = 'atomic') {
      if (mode !== 'atomic') throw new Error('the memory store commits atomic batches only');
      state.batches += 1;
      if (state.failBefore > 0) {
        state.failBefore -= 1;
        throw state.failError();
      }
      commit(statements);
      if (state.failAfterCommit > 0) {
        state.failAfterCommit -= 1;
        throw new DomainError('io', 'reply lost');
      }
      return { results: statements.map(() => ({ rowsAffected: 1 })), failedGroups: [] };
    },
    close: async () => undefined,
  };

  function applyOp(tasks: Map<string, Task>, op: WriteOp & Rec, now: string): void {
    const id = String(op.id ?? '');
    if (op.kind === 'task.insert') {
      const row = op.row as unknown as Rec;
      tasks.set(String(row.id), newTaskRow([...tasks.values()], row, now));
    } else if (op.kind === 'task.update') {
      const task = tasks.get(id);
      if (!task || task.deletedAt !== null) throw new NotFoundError('task', id);
      tasks.set(id, { ...task, ...(op.patch as Rec), updatedAt: now });
    } else if (op.kind === 'task.tombstoneSubtree') {
      const task = tasks.get(String(op.rootId));
      if (task && task.deletedAt === null) tasks.set(task.id, { ...task, deletedAt: now });
    }
  }

  /** Repositories over any executor of this database (the stage passes a wrapped one). */
  function repositories(over: SqlExecutor): Repos {
    const read = async () => {
      if (state.failReads) throw new DomainError('io', 'read failed');
      return [...state.tasks.values()];
    };
    return {
      async apply(ops, context): Promise<ApplyResult> {
        for (const op of ops as readonly (WriteOp & Rec)[]) {
          // Refusals are found while composing, before anything is sent.
          if (op.kind === 'task.update') {
            const task = state.tasks.get(String(op.id));
            if (!task || task.deletedAt !== null) throw new NotFoundError('task', String(op.id));
          }
        }
        await over.batch(ops.map((op) => ({ sql: 'OP', params: [JSON.stringify(op), context.now] })), 'atomic');
        const taskIds = ops.map((op) => String((op as Rec).id ?? ((op as Rec).row as Rec | undefined)?.id ?? (op as Rec).rootId ?? ''));
        const entities = [...new Set(ops.map((op) => op.kind.split('.')[0] as string))];
        return { scope: { entities, listIds: [], taskIds: taskIds.filter((t) => t !== ''), projectIds: [] }, stamp: context.stamp ?? context.now, rowsAffected: ops.length };
      },
      tasks: {
        listAll: read,
        getMany: async (ids) => (await read()).filter((t) => ids.includes(t.id)),
        memberships: async () => [],
      },
      lists: { list: async () => [] },
      projects: { list: async () => [], memberships: async () => [] },
      tags: { list: async () => [] },
    };
  }

  return { state, executor, repositories, repos: repositories(executor) };
}

/** Web Storage in a map, with a switch that makes writes fail as a full disk does. */
export function memoryStorage(): WebStorage & { items: Map<string, string>; full: boolean } {
  const items = new Map<string, string>();
  return {
    items,
    full: false,
    get length() {
      return items.size;
    },
    key: (i) => [...items.keys()][i] ?? null,
    getItem: (k) => items.get(k) ?? null,
    setItem(k, v) {
      if (this.full) throw Object.assign(new Error('quota'), { name: 'QuotaExceededError' });
      items.set(k, v);
    },
    removeItem: (k) => void items.delete(k),
  };
}

/** Exclusive Web Locks in memory; a window's lock is held until its lifetime ends. */
export function memoryLocks(): StageLocks {
  const held = new Set<string>();
  return {
    async request(name, options, callback) {
      if (held.has(name)) {
        if (options.ifAvailable) return callback(null);
        throw new Error(`test locks do not queue: ${name} is held`);
      }
      held.add(name);
      try {
        return await callback({ name });
      } finally {
        held.delete(name);
      }
    },
  };
}
