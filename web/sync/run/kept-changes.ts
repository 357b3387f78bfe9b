// Changes a scope could not move: pulled ones SQLite refused (kept to retry
// after later pulls until they apply or a newer change of the row replaces
// them) and outbox rows that cannot be sent (too large for a request, or data
// that is not JSON). Bounded, so one broken row cannot grow the store.
import type { SqlExecutor, Statement } from '../../store/executor';
import { syncChangeSchema, type SyncChange } from '../wire-records';
import { changeKey } from './apply-changes';
import { readMetaJson, scopeKey, setMeta, type SyncScope } from './scope-meta';

export const keptChangesMax = 500;

/** "in": a pulled change that did not apply; "out": a local change that is not sent. */
export type KeptChange = {
  readonly side: 'in' | 'out';
  readonly entity: string;
  readonly id: string;
  readonly error: string;
  /** The pulled change, to retry ("in" only). */
  readonly change?: SyncChange;
};

export type KeptSet = Map<string, KeptChange>;

const keyOf = (side: KeptChange['side'], target: { entity: string; id: string }) => `${side}\u0001${changeKey(target)}`;

function readEntry(value: unknown): KeptChange | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  if ((v.side !== 'in' && v.side !== 'out') || typeof v.entity !== 'string' || typeof v.id !== 'string' || typeof v.error !== 'string') return null;
  if (v.side === 'out') return { side: 'out', entity: v.entity, id: v.id, error: v.error };
  const change = syncChangeSchema.safeParse(v.change);
  return change.success ? { side: 'in', entity: v.entity, id: v.id, error: v.error, change: change.data } : null;
}

const readEntries = (value: unknown): KeptChange[] | null =>
  Array.isArray(value) ? value.map(readEntry).filter((e): e is KeptChange => e !== null) : null;

export async function readKept(executor: SqlExecutor, scope: SyncScope): Promise<KeptSet> {
  const entries = await readMetaJson(executor, scopeKey('keptChanges', scope), readEntries, []);
  return new Map(entries.map((e) => [keyOf(e.side, e), e]));
}

/** Adds or replaces an entry; the oldest go when the set passes its bound. */
export function keep(set: KeptSet, entry: KeptChange): void {
  const key = keyOf(entry.side, entry);
  set.delete(key);
  set.set(key, entry);
  for (const oldest of set.keys()) {
    if (set.size <= keptChangesMax) break;
    set.delete(oldest);
  }
}

export const forget = (set: KeptSet, side: KeptChange['side'], target: { entity: string; id: string }): boolean => set.delete(keyOf(side, target));

export const writeKept = (set: KeptSet, scope: SyncScope): Statement => setMeta(scopeKey('keptChanges', scope), JSON.stringify([...set.values()]));

/** What a run reports: the entries without the kept change bodies. */
export const reportKept = (set: KeptSet): KeptChange[] => [...set.values()].map(({ side, entity, id, error }) => ({ side, entity, id, error }));
