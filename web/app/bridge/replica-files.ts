// A replica's files as the web UI reaches them: its unsynced count, read
// without opening it for writing, and its removal by the host.
import type { Invoke } from './bridge';
import { dbErrorOf } from './host-errors';

/** A source that keeps a copy of its own: the device store never is one. */
export const REPLICA_ID = /^(?:online|ds_[0-9a-z]{1,13})$/;

export type Replicas = {
  /** Outbox rows plus pending commits; null when the copy cannot be read. */
  pendingCount(sourceId: string): Promise<number | null>;
  /** Deletes the copy's three files; raises the host's error. */
  remove(sourceId: string): Promise<void>;
};

const COUNT_SQL = 'SELECT (SELECT COUNT(*) FROM sync_outbox) + (SELECT COUNT(*) FROM pending_commits) AS n';

function checkedId(sourceId: string): string {
  if (!REPLICA_ID.test(sourceId)) throw new Error('invalid replica source');
  return sourceId;
}

const handleOf = (answer: unknown): string | null =>
  typeof answer === 'object' && answer !== null && typeof (answer as { db?: unknown }).db === 'string' ? (answer as { db: string }).db : null;

function countOf(rows: unknown): number | null {
  const first: unknown = Array.isArray(rows) ? rows[0] : undefined;
  const n = typeof first === 'object' && first !== null ? (first as { n?: unknown }).n : undefined;
  return typeof n === 'number' && Number.isSafeInteger(n) && n >= 0 ? n : null;
}

export function createReplicas(invoke: Invoke): Replicas {
  return {
    async pendingCount(sourceId) {
      const name = `nivora-src-${checkedId(sourceId)}.db`;
      let db: string | null = null;
      let count: number | null = null;
      try {
        db = handleOf(await invoke('plugin:nivora-db|open', { name, readOnly: true }));
        if (db !== null) count = countOf(await invoke('plugin:nivora-db|select', { db, sql: COUNT_SQL, params: [] }));
      } catch {
        count = null;
      }
      // A handle left open would keep the copy from being removed, so its close failing is the caller's to know.
      if (db !== null) await invoke('plugin:nivora-db|close', { db });
      return count;
    },
    async remove(sourceId) {
      let answer: unknown;
      try {
        answer = await invoke('plugin:nivora-db|remove_replica', { sourceId: checkedId(sourceId) });
      } catch (error) {
        if (error instanceof Error && error.message === 'invalid replica source') throw error;
        throw dbErrorOf(error);
      }
      if (answer !== null) throw new Error('invalid replica removal result');
    },
  };
}
