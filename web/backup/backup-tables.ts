// The backup file's tables: their keys, the fields each record carries (never a
// device-only field such as a local file path or a lock), and the share
// channel that decides whether a record is the user's own or someone else's.
import { entityOfTable } from '../core/records/entity-registry';
import type { RowShare, Share } from '../core/records/records';

export const backupTableFields = {
  lists: ['id', 'title', 'color', 'order', 'parentId', 'dueDate', 'isDefault', 'isSample', 'extra', 'createdAt', 'updatedAt', 'deletedAt'],
  projects: ['id', 'name', 'color', 'order', 'isSample', 'extra', 'createdAt', 'updatedAt', 'deletedAt'],
  tasks: [
    'id', 'listId', 'parentId', 'title', 'notes', 'status', 'importance', 'urgency', 'effort', 'startDate', 'dueDate', 'dueTime',
    'reminderOffsetMin', 'recurrence', 'order', 'completedAt', 'autoComplete', 'estimateSeconds', 'isSample', 'extra', 'createdAt', 'updatedAt', 'deletedAt',
  ],
  tags: ['id', 'name', 'color', 'isSample', 'extra', 'updatedAt', 'deletedAt'],
  taskLists: ['taskId', 'listId', 'order'],
  taskTags: ['taskId', 'tagId'],
  listProjects: ['listId', 'projectId'],
  comments: ['id', 'taskId', 'body', 'authorId', 'authorName', 'editedAt', 'extra', 'createdAt', 'updatedAt', 'deletedAt'],
  attachments: ['id', 'taskId', 'name', 'sizeBytes', 'mime', 'addedBy', 'extra', 'createdAt', 'updatedAt', 'deletedAt'],
  timeEntries: ['id', 'taskId', 'kind', 'seconds', 'startedAt', 'endedAt', 'deviceId', 'authorId', 'createdAt', 'updatedAt', 'deletedAt'],
  dependencies: ['id', 'predecessorId', 'successorId', 'createdAt', 'updatedAt', 'deletedAt'],
  templates: ['id', 'name', 'payload', 'sortOrder', 'isSample', 'createdAt', 'updatedAt', 'deletedAt'],
  smartLists: ['id', 'name', 'rules', 'sortOrder', 'isSample', 'createdAt', 'updatedAt', 'deletedAt'],
  events: ['id', 'at', 'entityType', 'entityId', 'taskId', 'kind', 'payload', 'actorId', 'actorName', 'actorGender'],
  taskVersions: ['id', 'taskId', 'snapshot', 'updatedAt', 'capturedAt'],
} as const;

export type BackupTableKey = keyof typeof backupTableFields;
export type BackupRecord = Readonly<Record<string, unknown>>;
export type BackupTables = { readonly [K in BackupTableKey]: readonly BackupRecord[] };

/** The order the tables are written in. */
export const writtenTableKeys = Object.keys(backupTableFields) as BackupTableKey[];

/** The order a restore processes the tables in: what a row refers to comes first. */
export const backupTableKeys: readonly BackupTableKey[] = [
  'lists', 'projects', 'tags', 'tasks', 'comments', 'taskLists', 'taskTags', 'listProjects', 'events', 'taskVersions',
  'attachments', 'timeEntries', 'templates', 'smartLists', 'dependencies',
];

/** The store table behind each backup table. */
export const storeTableOf: Readonly<Record<BackupTableKey, string>> = {
  lists: 'lists', projects: 'projects', tags: 'tags', tasks: 'tasks', comments: 'comments', taskLists: 'task_lists', taskTags: 'task_tags',
  listProjects: 'list_projects', events: 'events', taskVersions: 'task_versions', attachments: 'attachments', timeEntries: 'time_entries',
  templates: 'templates', smartLists: 'smart_lists', dependencies: 'task_dependencies',
};

export const emptyBackupTables = (): { [K in BackupTableKey]: BackupRecord[] } =>
  Object.fromEntries(writtenTableKeys.map((k) => [k, []])) as unknown as { [K in BackupTableKey]: BackupRecord[] };

/** Only the fields the backup carries for `key`, absent ones as null. */
export function pickFields(key: BackupTableKey, record: object): BackupRecord {
  const source = record as Record<string, unknown>;
  return Object.fromEntries(backupTableFields[key].map((f) => [f, source[f] ?? null]));
}

export type Channel = { readonly kind: 'personal' } | { readonly kind: 'owned' | 'shared'; readonly shareId: string };
const PERSONAL: Channel = { kind: 'personal' };

/** Which share, if any, covers a row: by the store's row_shares and shares records. */
export function rowChannel(rowShares: readonly RowShare[], shares: readonly Share[]) {
  const tagged = new Map(rowShares.map((r) => [`${r.entity}\u0000${r.id}`, r.shareId]));
  const byId = new Map(shares.map((s) => [s.id, s]));
  const keyOf = (table: string, id: string) => `${entityOfTable(table) ?? table}\u0000${id}`;
  return {
    channelOf(table: string, id: string): Channel {
      const shareId = tagged.get(keyOf(table, id));
      const share = shareId === undefined ? undefined : byId.get(shareId);
      if (!share || share.status !== 'active') return PERSONAL;
      return { kind: share.role === 'owner' ? 'owned' : 'shared', shareId: share.id };
    },
    isTagged: (table: string, id: string): boolean => tagged.has(keyOf(table, id)),
  };
}
