// Making a backup's own records the store's content in one atomic apply.
// Rows the user shares with other people are never overwritten or removed.
import type { WriteOp } from '../store/write/ops';
import type { RestoreEntity } from '../store/write/op-types';
import type { Repositories } from '../store/repos/repositories';
import { readStoreContents, type BackupDocument, type BackupRepos, type StoreContents } from './backup-document';
import { detectBackupFormat, type DetectOptions } from './backup-check';
import type { RestoreFacts } from './restore-facts';
import { backupTableKeys, rowChannel, storeTableOf, type BackupRecord, type BackupTableKey } from './backup-tables';

export type RestoreOptions = { readonly now: string; readonly synced: boolean } & DetectOptions;

const FAMILIES = ['lists', 'projects', 'tasks', 'tags', 'comments', 'attachments', 'templates', 'smartLists'] as const;
type Family = (typeof FAMILIES)[number];

export type RestorePlan = {
  readonly ops: readonly WriteOp[];
  readonly stamp: string;
  readonly restoredBy: Readonly<Record<Family, number>>;
  readonly restored: number;
  readonly tombstoned: number;
  readonly sharedSkipped: number;
  readonly tagsMerged: number;
};

export type RestoreResult = Omit<RestorePlan, 'ops'> & { readonly facts: RestoreFacts };

const STAMPED: readonly BackupTableKey[] = [
  'lists', 'projects', 'tags', 'tasks', 'comments', 'attachments', 'timeEntries', 'dependencies', 'templates', 'smartLists',
];
const BY_TASK = new Set<BackupTableKey>(['comments', 'attachments', 'timeEntries']);

const plusMs = (iso: string, ms: number) => new Date(Date.parse(iso) + ms).toISOString();
const later = (a: string, b: string) => (Date.parse(a) >= Date.parse(b) ? a : b);
const withoutShare = ({ shareId: _s, ...row }: BackupRecord): Record<string, unknown> => row;

/** The current rows of each stamped table, as the backup names them. */
function currentRows(c: StoreContents): Readonly<Record<string, readonly Record<string, unknown>[]>> {
  return {
    lists: c.lists, projects: c.projects, tags: c.tags, tasks: c.tasks, comments: c.comments, attachments: c.attachments,
    timeEntries: c.timeEntries, dependencies: c.dependencies, templates: c.templates, smartLists: c.smartLists,
  } as unknown as Record<string, Record<string, unknown>[]>;
}

function stampOf(c: StoreContents, o: RestoreOptions): string {
  if (!o.synced) return o.now;
  const rows = currentRows(c);
  let newest: string | null = null;
  for (const key of STAMPED) {
    for (const r of rows[key] ?? []) {
      const at = typeof r.updatedAt === 'string' ? r.updatedAt : null;
      if (at !== null && (newest === null || Date.parse(at) > Date.parse(newest))) newest = at;
    }
  }
  return newest === null ? o.now : later(o.now, plusMs(newest, 1));
}

const pairKey = (a: unknown, b: unknown) => `${String(a)}\u0000${String(b)}`;

/**
 * Backup ids that the store's unique rules send to a row it already has: a tag named like a
 * removed store tag is that tag brought back, and a dependency on a pair the store holds
 * under another id is written under that id. Without this the store refuses the whole restore.
 */
function heldUnder(c: StoreContents, d: BackupDocument): { tags: Map<string, string>; dependencies: Map<string, string> } {
  const removedTag = new Map(c.removedTags.map((t) => [t.name, t.id]));
  const tags = new Map<string, string>();
  for (const t of d.data.tags) {
    const held = removedTag.get(String(t.name));
    if (held !== undefined && held !== t.id) tags.set(String(t.id), held);
  }
  const depByPair = new Map([...c.dependencies, ...c.removedDependencies].map((x) => [pairKey(x.predecessorId, x.successorId), x.id]));
  const dependencies = new Map<string, string>();
  for (const x of d.data.dependencies) {
    const held = depByPair.get(pairKey(x.predecessorId, x.successorId));
    if (held !== undefined && held !== x.id) dependencies.set(String(x.id), held);
  }
  return { tags, dependencies };
}

/** The writes that make the document's data the store's content; reads and writes nothing. */
export function planRestore(c: StoreContents, d: BackupDocument, o: RestoreOptions): RestorePlan {
  const ch = rowChannel(c.rowShares, c.shares);
  const isShared = (table: string, id: unknown) => typeof id === 'string' && ch.channelOf(table, id).kind !== 'personal';
  const stamp = stampOf(c, o);
  const rowStamp = o.synced ? stamp : null;
  const restoredBy = Object.fromEntries(FAMILIES.map((f) => [f, 0])) as Record<Family, number>;
  let sharedSkipped = 0;

  // 2. A backup tag named like a store tag with another id becomes that tag.
  const tagByName = new Map(c.tags.map((t) => [t.name, t.id]));
  const tagMap = new Map<string, string>();
  const merged = new Set<string>();
  for (const t of d.data.tags) {
    const existing = tagByName.get(String(t.name));
    if (existing !== undefined && existing !== t.id) {
      tagMap.set(String(t.id), existing);
      merged.add(existing);
    }
  }
  const heldIds = heldUnder(c, d);
  for (const [from, to] of heldIds.tags) if (!tagMap.has(from)) tagMap.set(from, to);
  const mapTag = (id: unknown) => tagMap.get(String(id)) ?? String(id);
  const heldId = (key: BackupTableKey, id: string) => (key === 'tags' ? heldIds.tags : key === 'dependencies' ? heldIds.dependencies : undefined)?.get(id);

  // 3. Upserts.
  const upserts: WriteOp[] = [];
  const written = { tasks: new Set<string>(), lists: new Set<string>() };
  const backupIds = new Map<BackupTableKey, Set<string>>();
  const upsert = (key: BackupTableKey, row: Record<string, unknown>) =>
    upserts.push({ kind: 'restore.upsert', entity: storeTableOf[key] as RestoreEntity, row, stamp: rowStamp });
  for (const key of backupTableKeys) {
    if (key === 'events' || key === 'taskVersions') continue;
    const ids = new Set<string>();
    backupIds.set(key, ids);
    for (const raw of d.data[key]) {
      const bare = withoutShare(raw);
      const storeId = typeof bare.id === 'string' ? heldId(key, bare.id) : undefined;
      const row = storeId === undefined ? bare : { ...bare, id: storeId };
      if (typeof row.id === 'string') ids.add(row.id);
      if (key === 'taskLists' || key === 'taskTags') {
        if (written.tasks.has(String(row.taskId))) upsert(key, key === 'taskTags' ? { ...row, tagId: mapTag(row.tagId) } : row);
        else if (isShared('tasks', row.taskId)) sharedSkipped += 1;
        continue;
      }
      if (key === 'listProjects') {
        if (written.lists.has(String(row.listId))) upsert(key, row);
        else if (isShared('lists', row.listId)) sharedSkipped += 1;
        continue;
      }
      if (key === 'tags' && merged.has(String(tagMap.get(String(bare.id))))) continue;
      if (isShared(storeTableOf[key], row.id) || (BY_TASK.has(key) && isShared('tasks', row.taskId))) {
        sharedSkipped += 1;
        continue;
      }
      upsert(key, row);
      if (key === 'tasks') written.tasks.add(String(row.id));
      if (key === 'lists') written.lists.add(String(row.id));
      if ((FAMILIES as readonly string[]).includes(key)) restoredBy[key as Family] += 1;
    }
  }

  // 4. Links the backup does not hold, of the rows it wrote.
  const removals: WriteOp[] = [];
  const heldMemberships = new Set(d.data.taskLists.map((m) => pairKey(m.taskId, m.listId)));
  const heldTags = new Set(d.data.taskTags.map((t) => pairKey(t.taskId, mapTag(t.tagId))));
  const heldListProjects = new Set(d.data.listProjects.map((l) => pairKey(l.listId, l.projectId)));
  for (const m of c.memberships) {
    if (written.tasks.has(m.taskId) && !heldMemberships.has(pairKey(m.taskId, m.listId))) removals.push({ kind: 'membership.remove', taskId: m.taskId, listId: m.listId });
  }
  for (const t of c.tasks) {
    if (!written.tasks.has(t.id)) continue;
    for (const tag of t.tags) if (!heldTags.has(pairKey(t.id, tag.id))) removals.push({ kind: 'taskTag.remove', taskId: t.id, tagId: tag.id });
  }
  for (const lp of c.listProjects) {
    if (written.lists.has(lp.listId) && !heldListProjects.has(pairKey(lp.listId, lp.projectId))) removals.push({ kind: 'listProject.remove', listId: lp.listId, projectId: lp.projectId });
  }

  // 5. Tombstones for the store's untagged rows the backup does not hold.
  const tombstones: WriteOp[] = [];
  const rows = currentRows(c);
  for (const key of STAMPED) {
    const ids = backupIds.get(key) ?? new Set<string>();
    for (const r of rows[key] ?? []) {
      const id = String(r.id);
      if (ids.has(id) || ch.isTagged(storeTableOf[key], id) || (key === 'tags' && merged.has(id))) continue;
      const { tags: _tags, ...row } = r;
      const own = o.synced ? stamp : later(o.now, plusMs(String(r.updatedAt ?? o.now), 1));
      tombstones.push({ kind: 'restore.upsert', entity: storeTableOf[key] as RestoreEntity, row: { ...row, deletedAt: stamp }, stamp: own });
    }
  }

  // 6. History is only ever added to.
  const history: WriteOp[] = [];
  const addHistory = (key: 'events' | 'taskVersions', have: Set<string>, rows: readonly BackupRecord[]) => {
    for (const raw of rows) {
      if (have.has(String(raw.id))) continue;
      if (isShared('tasks', raw.taskId)) sharedSkipped += 1;
      else history.push({ kind: 'restore.upsert', entity: storeTableOf[key] as RestoreEntity, row: withoutShare(raw), stamp: null });
    }
  };
  addHistory('events', new Set(c.events.map((e) => e.id)), d.data.events);
  // A backup lists each task's versions newest first, and the store shows them in the order they
  // were added, newest last: added oldest first, they read back in the backup's order.
  addHistory('taskVersions', new Set(c.versions.map((v) => v.id)), [...d.data.taskVersions].reverse());

  // 7. Locks of this device follow the backup for the lists and projects it wrote.
  const locks: WriteOp[] = [];
  const lockKey = (type: string, id: string) => `${type}\u0000${id}`;
  const writtenProjects = new Set(d.data.projects.map((p) => String(p.id)).filter((id) => !isShared('projects', id)));
  const wanted = new Set(d.lockedOnThisDevice
    .filter((l) => (l.entityType === 'list' ? written.lists.has(l.entityId) : writtenProjects.has(l.entityId)) || isShared(`${l.entityType}s`, l.entityId))
    .map((l) => lockKey(l.entityType, l.entityId)));
  const held = new Set(c.locks.map((l) => lockKey(l.entityType, l.entityId)));
  for (const l of c.locks) {
    if (!isShared(`${l.entityType}s`, l.entityId) && !wanted.has(lockKey(l.entityType, l.entityId))) locks.push({ kind: 'lock.clear', entityType: l.entityType, entityId: l.entityId });
  }
  for (const l of d.lockedOnThisDevice) {
    if (wanted.has(lockKey(l.entityType, l.entityId)) && !held.has(lockKey(l.entityType, l.entityId))) locks.push({ kind: 'lock.set', entityType: l.entityType, entityId: l.entityId });
  }

  const restored = FAMILIES.reduce((n, f) => n + restoredBy[f], 0);
  return {
    ops: [...removals, ...tombstones, ...upserts, ...history, ...locks],
    stamp, restoredBy, restored, tombstoned: tombstones.length, sharedSkipped, tagsMerged: merged.size,
  };
}

export type RestoreRepos = BackupRepos & Pick<Repositories, 'apply'>;

/** Checks the input, then writes the plan in one transaction; the store is unchanged on any failure. */
export async function restoreData(repos: RestoreRepos, input: string | object, o: RestoreOptions): Promise<RestoreResult> {
  const { doc, facts } = detectBackupFormat(input, o);
  const current = await readStoreContents(repos);
  const { ops, ...plan } = planRestore(current, doc, o);
  await repos.apply(ops, { now: o.synced ? plan.stamp : o.now, stamp: plan.stamp, origin: 'restore' });
  return { ...plan, facts };
}
