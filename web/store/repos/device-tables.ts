// The device-only tables: the timer, local locks, the reminder ledger,
// device meta, pending commits and shares, one small repository each.
import type { PendingCommit, ReminderLedgerEntry, RowShare, Share, TimerState } from '../../core/records/records';
import { pendingCommitSchema } from '../../core/records/records';
import type { BindValue } from '../executor';
import { readReminder, readRowShare, readShare, readTimer } from '../rows/readers';
import { rowReader } from '../rows/row-reader';
import type { OpOf } from '../write/ops';
import type { RepoContext } from './context';

type LockType = 'list' | 'project';

/** Runs one statement straight through the executor rather than as a write op. */
function directWriter(ctx: RepoContext) {
  return (sql: string, params: BindValue[] = []) => ctx.executor.batch([{ sql, params }], 'atomic');
}

export function timerRepo(ctx: RepoContext) {
  return {
    async get(): Promise<TimerState | null> {
      const rows = await ctx.select('SELECT * FROM timer_state ORDER BY task_id LIMIT 1');
      return rows[0] ? ctx.read(readTimer(rows[0])) : null;
    },
    set: async (state: TimerState) => void (await ctx.command([{ kind: 'timer.set', state }])),
    clear: async () => void (await ctx.command([{ kind: 'timer.clear' }])),
    heartbeat: async (at: string) => void (await ctx.command([{ kind: 'timer.heartbeat', at }])),
  };
}

export function localLocksRepo(ctx: RepoContext) {
  const direct = directWriter(ctx);
  return {
    async list(): Promise<{ entityType: LockType; entityId: string }[]> {
      const rows = await ctx.select('SELECT entity_type, entity_id FROM local_locks ORDER BY entity_type, entity_id');
      return rows.map((r) => ({ entityType: r.entity_type as LockType, entityId: String(r.entity_id) }));
    },
    async isLocked(type: LockType, id: string): Promise<boolean> {
      return (await ctx.select('SELECT 1 AS ok FROM local_locks WHERE entity_type = $1 AND entity_id = $2', [type, id])).length > 0;
    },
    set: async (type: LockType, id: string) =>
      void (await direct(
        'INSERT INTO local_locks (entity_type, entity_id) SELECT $1, $2 WHERE NOT EXISTS ' +
          '(SELECT 1 FROM local_locks WHERE entity_type = $1 AND entity_id = $2)',
        [type, id],
      )),
    clear: async (type: LockType, id: string) =>
      void (await direct('DELETE FROM local_locks WHERE entity_type = $1 AND entity_id = $2', [type, id])),
    clearAll: async () => void (await direct('DELETE FROM local_locks')),
  };
}

export function reminderLedgerRepo(ctx: RepoContext) {
  const direct = directWriter(ctx);
  return {
    async get(taskId: string): Promise<ReminderLedgerEntry | null> {
      const rows = await ctx.select('SELECT * FROM reminder_ledger WHERE task_id = $1', [taskId]);
      return rows[0] ? ctx.read(readReminder(rows[0])) : null;
    },
    async all(): Promise<ReminderLedgerEntry[]> {
      return ctx.readAll((await ctx.select('SELECT * FROM reminder_ledger ORDER BY task_id')).map(readReminder));
    },
    upsert: async (entry: ReminderLedgerEntry) => void (await ctx.command([{ kind: 'reminder.upsert', entry }])),
    remove: async (taskId: string) => void (await ctx.command([{ kind: 'reminder.remove', taskId }])),
    async pruneDoneOrDeleted(): Promise<number> {
      const result = await direct(
        "DELETE FROM reminder_ledger WHERE task_id IN (SELECT id FROM tasks WHERE status = 'done' OR deleted_at IS NOT NULL)",
      );
      return result.results[0]?.rowsAffected ?? 0;
    },
  };
}

export function deviceMetaRepo(ctx: RepoContext) {
  return {
    async get(key: string): Promise<string | null> {
      const rows = await ctx.select('SELECT value FROM device_meta WHERE key = $1', [key]);
      return rows[0] ? String(rows[0].value) : null;
    },
    set: async (key: string, value: string) => void (await ctx.command([{ kind: 'deviceMeta.set', key, value }])),
  };
}

export function pendingCommitsRepo(ctx: RepoContext) {
  const direct = directWriter(ctx);
  return {
    async list(): Promise<PendingCommit[]> {
      const rows = await ctx.select('SELECT * FROM pending_commits ORDER BY commit_at, id');
      return ctx.readAll(
        rows.map((row) => {
          const r = rowReader('pending_commits', row);
          return r.finish(pendingCommitSchema, {
            id: row.id, kind: row.kind, payload: r.json('payload'), commitAt: row.commit_at, createdAt: row.created_at, attempts: row.attempts,
          });
        }),
      );
    },
    add: async (row: OpOf<'pendingCommit.insert'>['row']) => void (await ctx.command([{ kind: 'pendingCommit.insert', row }])),
    remove: async (id: string) => void (await ctx.command([{ kind: 'pendingCommit.remove', id }])),
    markAttempt: async (id: string) => void (await direct('UPDATE pending_commits SET attempts = attempts + 1 WHERE id = $1', [id])),
    clear: async () => void (await direct('DELETE FROM pending_commits')),
  };
}

export function sharesRepo(ctx: RepoContext) {
  return {
    async list(): Promise<Share[]> {
      return ctx.readAll((await ctx.select('SELECT * FROM shares ORDER BY title, id')).map(readShare));
    },
    async channelOf(entity: string, id: string): Promise<string | null> {
      const rows = await ctx.select('SELECT share_id FROM row_shares WHERE entity = $1 AND id = $2', [entity, id]);
      return rows[0] ? String(rows[0].share_id) : null;
    },
    async rowShares(): Promise<RowShare[]> {
      return ctx.readAll((await ctx.select('SELECT * FROM row_shares ORDER BY entity, id')).map(readRowShare));
    },
  };
}
