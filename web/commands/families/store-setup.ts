// Setting a store up: the first start of a device store, default lists after
// binding to a server, and the sample data.
import type { IdGenerator } from '../../core/ids';
import type { List, Membership, Tag, Task } from '../../core/records/records';
import { resolveTagByName } from '../../core/tags';
import { isLive } from '../../core/tasks/live';
import { CommandRefusedError, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { rowOfOp } from './shared';

export function initDeviceStore(
  state: { marker: string | null; source: string; lists: readonly List[] }, input: { title: string }, now: string, ids: IdGenerator,
): WriteOp[] {
  if (state.source !== 'device' || state.marker) return [];
  const title = input.title.trim();
  if (title === '') throw new CommandRefusedError('name.empty');
  const writes: WriteOp[] = [];
  if (!state.lists.some((l) => isLive(l) && l.isDefault)) {
    writes.push({ kind: 'list.insert', row: { id: ids.next('list'), title, order: 0, isDefault: true, createdAt: now, updatedAt: now } });
  }
  writes.push({ kind: 'deviceMeta.set', key: 'store_initialised_at', value: now });
  return writes;
}

export function demoteServerDefaultLists(
  input: { localLists: readonly List[]; serverLists: readonly List[]; serverTasks: readonly Task[]; serverMemberships: readonly Membership[] },
  options: { seededTitles: readonly string[] },
): WriteOp[] {
  if (!input.localLists.some((l) => isLive(l) && l.isDefault)) return [];
  const writes: WriteOp[] = [];
  for (const list of input.serverLists) {
    if (!isLive(list) || !list.isDefault) continue;
    const empty = !input.serverTasks.some((t) => t.listId === list.id) && !input.serverMemberships.some((m) => m.listId === list.id);
    if (empty && options.seededTitles.includes(list.title.trim())) writes.push({ kind: 'list.tombstone', id: list.id });
    else writes.push({ kind: 'list.update', id: list.id, patch: { isDefault: false }, ...(list.updatedAt ? { guard: list.updatedAt } : {}) });
  }
  return writes;
}

const SAMPLE_INSERTS = new Set(['list.insert', 'project.insert', 'task.insert', 'template.insert', 'smartList.insert', 'tag.insert']);
const TAG_LINKS = new Set(['taskTag.set', 'taskTag.add', 'taskTag.remove']);

type Row = Record<string, unknown>;
const rowOf = (op: WriteOp): Row => ({ ...(rowOfOp(op) ?? {}) });

/** Swaps the seed's default list for the store's own in every field that names a list. */
function mapListIds(op: WriteOp, from: string, to: string): WriteOp {
  const swap = (v: unknown) => (v === from ? to : v);
  const out: Record<string, unknown> = { ...op };
  if ('listId' in out) out.listId = swap(out.listId);
  if (Array.isArray(out.listIds)) out.listIds = out.listIds.map(swap);
  if (rowOfOp(op)) out.row = { ...rowOf(op), ...('listId' in rowOf(op) ? { listId: swap(rowOf(op).listId) } : {}) };
  return out as WriteOp;
}

export function applySeed(snapshot: { lists: readonly List[]; tags: readonly Tag[] }, input: { seed: { ops: readonly WriteOp[] } }, now: string): CommandResult {
  const storeDefault = snapshot.lists.find((l) => isLive(l) && l.isDefault)?.id ?? null;
  const seedDefault = input.seed.ops.find((op) => op.kind === 'list.insert' && rowOf(op).isDefault === true);
  const seedDefaultId = seedDefault ? String(rowOf(seedDefault).id) : null;
  let tags: Tag[] = [...snapshot.tags];
  const tagMap = new Map<string, string>();
  const writes: WriteOp[] = [];
  for (const op of input.seed.ops) {
    if (op === seedDefault && storeDefault !== null) continue;
    if (op.kind === 'tag.insert') {
      const row = rowOf(op);
      const resolved = resolveTagByName(tags, String(row.name), now, (row.color as string | null) ?? null);
      if (resolved.kind === 'create') {
        // A seed's rows are checked by the store when it applies them.
        writes.push({ kind: 'tag.insert', row: { ...row, isSample: true } } as WriteOp);
        tags = [...tags, { ...resolved.tag, id: String(row.id) } as Tag];
      } else {
        tagMap.set(String(row.id), resolved.tag.id);
        writes.push(...resolved.ops);
        tags = [...tags.filter((t) => t.id !== resolved.tag.id), resolved.tag as Tag];
      }
      continue;
    }
    let next = storeDefault !== null && seedDefaultId !== null ? mapListIds(op, seedDefaultId, storeDefault) : op;
    if (SAMPLE_INSERTS.has(next.kind)) next = { ...next, row: { ...rowOf(next), isSample: true } } as WriteOp;
    if (TAG_LINKS.has(next.kind)) {
      const map = (id: unknown) => tagMap.get(String(id)) ?? id;
      next = { ...next, ...('tagIds' in next && Array.isArray(next.tagIds) ? { tagIds: next.tagIds.map(map) } : {}), ...('tagId' in next ? { tagId: map(next.tagId) } : {}) } as WriteOp;
    }
    writes.push(next);
  }
  return { patches: [], writes, events: [], consequences: { myTasksListId: storeDefault ?? seedDefaultId } };
}
