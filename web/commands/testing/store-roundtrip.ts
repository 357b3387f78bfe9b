// Round trip of a command on the real store: seed rows, read the snapshot,
// commit the command's writes and events, then its undo, reading back each time.
import { createRandomIds } from '../../core/ids';
import type { Task } from '../../core/records/records';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { migratedStore } from '../../store/testing/fixtures';
import type { Harness } from '../../store/testing/harness-executor';
import type { CommandResult } from '../definitions';
import { emptySnapshot, fullScope, reloadSnapshot, type DataSnapshot } from '../snapshot';
import type { Repos, WriteOp } from '../store-shapes';

export interface RoundTripStore {
  repos: Repos;
  read(): Promise<DataSnapshot>;
  commit(result: CommandResult, now: string): Promise<void>;
  undo(result: CommandResult, now: string): Promise<void>;
}

export async function roundTripStore(harness: Harness, seed: readonly WriteOp[], now: string): Promise<RoundTripStore> {
  const db = await migratedStore(harness);
  let n = 0;
  const repos = createRepositories(db, sqliteDialect, {
    ids: createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`),
    clock: () => new Date(now),
    origin: 'dev-test',
  }) as unknown as Repos; // the store's repositories are a superset of what commands read
  await repos.apply(seed, { now, origin: 'command' });
  return {
    repos,
    read: () => reloadSnapshot(repos, emptySnapshot, fullScope.parts, null),
    async commit(result, at) {
      if (result.writes.length > 0) await repos.apply(result.writes, { now: at, origin: 'command', stamp: result.commitStamp });
      if (result.events.length > 0) await repos.apply(result.events, { now: at, origin: 'command' });
    },
    async undo(result, at) {
      if (!result.undo) throw new Error('the command has no undo');
      await repos.apply(result.undo.inverse, { now: at, origin: 'command' });
    },
  };
}

const FIELDS = ['id', 'listId', 'parentId', 'status', 'completedAt', 'dueDate', 'dueTime', 'order', 'autoComplete', 'deletedAt'] as const;

/** The fields a round trip must restore, one line per task, in id order. */
export function taskFacts(snapshot: DataSnapshot): Record<string, unknown>[] {
  return [...snapshot.tasks]
    .sort((a, b) => (a.id < b.id ? -1 : 1))
    .map((t: Task) => Object.fromEntries(FIELDS.map((f) => [f, t[f]])));
}

/** Memberships as "list:task@rank", sorted; the rank is the place in the list, since gaps in stored orders mean nothing. */
export function membershipFacts(snapshot: DataSnapshot): string[] {
  const sorted = [...snapshot.memberships].sort((a, b) => a.order - b.order || (a.taskId < b.taskId ? -1 : 1));
  const rank = new Map<string, number>();
  return sorted
    .map((m) => {
      const r = rank.get(m.listId) ?? 0;
      rank.set(m.listId, r + 1);
      return `${m.listId}:${m.taskId}@${r}`;
    })
    .sort();
}
