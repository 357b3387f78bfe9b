// Building the backup file from the store: the user's own records in `data`,
// the records of other people's shares apart in `sharedSnapshot`.
import type { Repositories } from '../store/repos/repositories';
import { emptyBackupTables, pickFields, rowChannel, writtenTableKeys, type BackupRecord, type BackupTableKey, type BackupTables, type Channel } from './backup-tables';

export const BACKUP_FORMAT = 'nivora-backup';
export const BACKUP_VERSION = 2;
export const BACKUP_SCHEMA = 26;

export type BackupSource = { readonly kind: 'device' | 'online' | 'server'; readonly label: string } | null;
export type BackupLock = { readonly entityType: 'list' | 'project'; readonly entityId: string };

export type BackupDocument = {
  readonly format: typeof BACKUP_FORMAT;
  readonly version: number;
  readonly app: 'nivora';
  readonly appVersion: string;
  readonly schema: number;
  readonly exportedAt: string;
  readonly source: BackupSource;
  readonly data: BackupTables;
  readonly sharedSnapshot: BackupTables;
  readonly lockedOnThisDevice: readonly BackupLock[];
};

export type BackupRepos = Pick<Repositories,
  'lists' | 'projects' | 'tasks' | 'tags' | 'timeEntries' | 'dependencies' | 'templates' | 'smartLists' | 'activity' | 'locks' | 'shares' |
  'comments' | 'attachments' | 'versions'>;

const EPOCH = '1970-01-01T00:00:00.000Z';
// Every event, newest first: the activity repository reads in pages.
const ALL_EVENTS = { limit: Number.MAX_SAFE_INTEGER };

/** Everything a backup or a restore reads from the store, all reads side by side; what tasks carry is read for all of them at once. */
export async function readStoreContents(repos: BackupRepos) {
  const [lists, projects, tasks, allTags, memberships, listProjects, timeEntries, allDependencies, templates, smartLists, events, locks, rowShares, shares] =
    await Promise.all([
      repos.lists.list(), repos.projects.list(), repos.tasks.listAll(), repos.tags.list({ includeDeleted: true }), repos.tasks.memberships(),
      repos.projects.memberships(), repos.timeEntries.listSince(EPOCH), repos.dependencies.list({ includeDeleted: true }), repos.templates.list(),
      repos.smartLists.list(), repos.activity.listRecent({}, ALL_EVENTS), repos.locks.list(), repos.shares.rowShares(), repos.shares.list(),
    ]);
  const taskIds = tasks.map((t) => t.id);
  const [comments, attachments, versions] = await Promise.all([
    repos.comments.listForTasks(taskIds), repos.attachments.listForTasks(taskIds), repos.versions.listForTasks(taskIds),
  ]);
  // In task order, each task's rows in the order its own list gives them.
  const inTaskOrder = <T>(byTask: ReadonlyMap<string, readonly T[]>): T[] => taskIds.flatMap((id) => byTask.get(id) ?? []);
  return {
    lists, projects, tasks, memberships, listProjects, templates, smartLists, events, locks, rowShares, shares,
    tags: allTags.filter((t) => t.deletedAt === null),
    dependencies: allDependencies.filter((d) => d.deletedAt === null),
    // Removed rows still hold their tag name and dependency pair: a restore must not write a second one.
    removedTags: allTags.filter((t) => t.deletedAt !== null),
    removedDependencies: allDependencies.filter((d) => d.deletedAt !== null),
    timeEntries: timeEntries.filter((e) => e.deletedAt === null),
    comments: inTaskOrder(comments),
    attachments: inTaskOrder(attachments),
    versions: inTaskOrder(versions),
  };
}

export type StoreContents = Awaited<ReturnType<typeof readStoreContents>>;

/** The backup document of one reading of the store. */
export function backupOf(c: StoreContents, meta: { now: string; appVersion: string; source: BackupSource }): BackupDocument {
  const data = emptyBackupTables();
  const shared = emptyBackupTables();
  const channels = rowChannel(c.rowShares, c.shares);
  const place = (key: BackupTableKey, record: object, channel: Channel): void => {
    const row = pickFields(key, record);
    if (channel.kind === 'shared') shared[key].push(row);
    else data[key].push(channel.kind === 'owned' ? { ...row, shareId: channel.shareId } : row);
  };
  const own = new Map<string, Channel>();
  const placeOwn = (key: BackupTableKey, table: string, record: { id: string }) => {
    const channel = channels.channelOf(table, record.id);
    own.set(`${table}:${record.id}`, channel);
    place(key, record, channel);
  };
  const of = (table: string, id: string | null | undefined) => (id ? own.get(`${table}:${id}`) : undefined);

  for (const l of c.lists) placeOwn('lists', 'lists', l);
  for (const p of c.projects) placeOwn('projects', 'projects', p);
  for (const t of c.tags) place('tags', t, channels.channelOf('tags', t.id));
  for (const t of c.tasks) {
    placeOwn('tasks', 'tasks', t);
    const channel = of('tasks', t.id) as Channel;
    for (const tag of t.tags) place('taskTags', { taskId: t.id, tagId: tag.id }, channel);
  }
  for (const m of c.memberships) {
    const channel = of('tasks', m.taskId);
    if (channel && of('lists', m.listId)) place('taskLists', m, channel);
  }
  for (const lp of c.listProjects) {
    const channel = of('lists', lp.listId);
    if (channel && of('projects', lp.projectId)) place('listProjects', lp, channel);
  }
  const byTask = (key: BackupTableKey, rows: readonly { taskId: string }[]) => {
    for (const r of rows) {
      const channel = of('tasks', r.taskId);
      if (channel) place(key, r, channel);
    }
  };
  byTask('comments', c.comments);
  byTask('attachments', c.attachments);
  byTask('timeEntries', c.timeEntries);
  for (const d of c.dependencies) {
    const channel = of('tasks', d.successorId);
    if (channel && of('tasks', d.predecessorId)) place('dependencies', d, channel);
  }
  for (const t of c.templates) data.templates.push(pickFields('templates', t));
  for (const s of c.smartLists) data.smartLists.push(pickFields('smartLists', s));
  for (const e of c.events) {
    const channel = e.taskId ? of('tasks', e.taskId)
      : e.entityType === 'list' || e.entityType === 'project' ? of(`${e.entityType}s`, e.entityId) : undefined;
    if (channel) place('events', e, channel);
  }
  byTask('taskVersions', c.versions);
  const lockedOnThisDevice = c.locks
    .filter((l) => of(`${l.entityType}s`, l.entityId))
    .map((l) => ({ entityType: l.entityType, entityId: l.entityId }));
  return {
    format: BACKUP_FORMAT, version: BACKUP_VERSION, app: 'nivora', appVersion: meta.appVersion, schema: BACKUP_SCHEMA,
    exportedAt: meta.now, source: meta.source, data, sharedSnapshot: shared, lockedOnThisDevice,
  };
}

export async function buildBackup(repos: BackupRepos, meta: { now: string; appVersion: string; source: BackupSource }): Promise<BackupDocument> {
  return backupOf(await readStoreContents(repos), meta);
}

/** "nivora-backup-<local date>.json". */
export function backupFileName(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `nivora-backup-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.json`;
}

/** Compact JSON in the written table order. */
export function backupBytes(doc: BackupDocument): Uint8Array {
  const tables = (t: BackupTables) => Object.fromEntries(writtenTableKeys.map((k) => [k, t[k]]));
  return new TextEncoder().encode(JSON.stringify({ ...doc, data: tables(doc.data), sharedSnapshot: tables(doc.sharedSnapshot) }));
}

export type { BackupRecord };
