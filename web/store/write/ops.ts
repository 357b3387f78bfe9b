// WriteOp: one typed write, named "{entity}.{verb}"; commands produce lists of them.
import type { JsonObject, TaskStatus } from '../../core/records/fields';
import type { OutlineUpdate, RestoreEntity } from './op-types';

export type { OutlineUpdate, RestoreEntity } from './op-types';

type Level = 'none' | 'low' | 'medium' | 'high';

export interface TaskInsertRow {
  id: string;
  listId: string;
  title: string;
  parentId?: string | null;
  notes?: string | null;
  status?: TaskStatus;
  importance?: Level;
  urgency?: Level;
  effort?: number;
  startDate?: string | null;
  dueDate?: string | null;
  dueTime?: string | null;
  reminderOffsetMin?: number | null;
  recurrence?: unknown;
  order?: number;
  completedAt?: string | null;
  autoComplete?: boolean;
  estimateSeconds?: number | null;
  isSample?: boolean;
  extra?: JsonObject | null;
  createdAt?: string;
  updatedAt?: string;
}

export type TaskPatch = Partial<Omit<TaskInsertRow, 'id' | 'createdAt' | 'updatedAt' | 'isSample' | 'extra'>> &
  Record<string, unknown>;

export interface ListInsertRow {
  id: string;
  title: string;
  color?: string | null;
  order?: number;
  dueDate?: string | null;
  isDefault?: boolean;
  isSample?: boolean;
  extra?: JsonObject | null;
  createdAt?: string;
  updatedAt?: string;
}

export interface ProjectInsertRow {
  id: string;
  name: string;
  color?: string | null;
  order?: number;
  isSample?: boolean;
  extra?: JsonObject | null;
  createdAt?: string;
  updatedAt?: string;
}

export interface TagInsertRow {
  id: string;
  name: string;
  color: string | null;
  updatedAt?: string | null;
  deletedAt?: string | null;
  isSample?: boolean;
  extra?: JsonObject | null;
}

type Patch = Record<string, unknown>;
type Guarded = { guard?: string | null };
type Stamped = { id: string; stamp: string | null };

export type WriteOp =
  | { kind: 'task.insert'; row: TaskInsertRow; listOrder?: number }
  | ({ kind: 'task.update'; id: string; patch: TaskPatch } & Guarded)
  | { kind: 'task.setHome'; id: string; listId: string }
  | { kind: 'task.move'; updates: readonly OutlineUpdate[] }
  | { kind: 'task.setLists'; taskId: string; listIds: readonly string[] }
  | { kind: 'task.reorderInList'; listId: string; ids: readonly string[] }
  | { kind: 'task.tombstoneSubtree'; rootId: string }
  | { kind: 'task.untombstoneSubtree'; rootId: string; stamp: string | null }
  | { kind: 'membership.remove'; taskId: string; listId: string }
  | { kind: 'tag.insert'; row: TagInsertRow }
  | { kind: 'tag.tombstone'; id: string }
  | ({ kind: 'tag.untombstone' } & Stamped)
  | { kind: 'taskTag.set'; taskId: string; tagIds: readonly string[] }
  | { kind: 'taskTag.add'; taskId: string; tagId: string }
  | { kind: 'taskTag.remove'; taskId: string; tagId: string }
  | { kind: 'list.insert'; row: ListInsertRow }
  | ({ kind: 'list.update'; id: string; patch: Patch } & Guarded)
  | { kind: 'list.tombstone'; id: string }
  | ({ kind: 'list.untombstone' } & Stamped)
  | { kind: 'list.reorder'; ids: readonly string[] }
  | { kind: 'project.insert'; row: ProjectInsertRow }
  | ({ kind: 'project.update'; id: string; patch: Patch } & Guarded)
  | { kind: 'project.tombstone'; id: string }
  | { kind: 'project.reorder'; ids: readonly string[] }
  | { kind: 'listProject.set'; listId: string; projectIds: readonly string[] }
  | { kind: 'listProject.add'; listId: string; projectId: string }
  | { kind: 'listProject.remove'; listId: string; projectId: string }
  | { kind: 'comment.insert'; row: { id: string; taskId: string; body: string; authorId?: string | null; authorName?: string | null; createdAt?: string; updatedAt?: string } }
  | ({ kind: 'comment.update'; id: string; body: string } & Guarded)
  | { kind: 'comment.tombstone'; id: string }
  | ({ kind: 'comment.untombstone' } & Stamped)
  | { kind: 'attachment.insert'; row: { id: string; taskId: string; name: string; sizeBytes?: number | null; mime?: string | null; addedBy?: string | null; localPath?: string | null; createdAt?: string } }
  | { kind: 'attachment.tombstone'; id: string }
  | ({ kind: 'attachment.untombstone' } & Stamped)
  | { kind: 'attachmentFile.set'; attachmentId: string; localPath: string }
  | { kind: 'attachmentFile.remove'; attachmentId: string }
  | { kind: 'timeEntry.insert'; row: { id: string; taskId: string; kind: 'session' | 'adjustment' | 'import'; seconds: number; startedAt: string; endedAt?: string | null; deviceId: string; authorId?: string | null; createdAt?: string } }
  | { kind: 'template.insert'; row: { id: string; name: string; payload: unknown; sortOrder?: number; isSample?: boolean } }
  | { kind: 'template.update'; id: string; patch: Patch }
  | { kind: 'template.tombstone'; id: string }
  | ({ kind: 'template.untombstone' } & Stamped)
  | { kind: 'template.reorder'; ids: readonly string[] }
  | { kind: 'smartList.insert'; row: { id: string; name: string; rules: unknown; sortOrder?: number; isSample?: boolean } }
  | { kind: 'smartList.update'; id: string; patch: Patch }
  | { kind: 'smartList.tombstone'; id: string }
  | ({ kind: 'smartList.untombstone' } & Stamped)
  | { kind: 'smartList.reorder'; ids: readonly string[] }
  | { kind: 'event.append'; row: { id: string; at: string; entityType: string; entityId: string; taskId?: string | null; kind: string; payload?: unknown; actorId?: string | null; actorName?: string | null; actorGender?: string | null } }
  | { kind: 'event.coalesce'; id: string; payload: unknown; at: string }
  | { kind: 'event.retract'; ids: readonly string[] }
  | { kind: 'version.restore'; taskId: string; seq: number }
  | { kind: 'dependency.link'; row: { id: string; predecessorId: string; successorId: string } }
  | { kind: 'dependency.tombstone'; id: string }
  | ({ kind: 'dependency.untombstone' } & Stamped)
  | { kind: 'lock.set'; entityType: 'list' | 'project'; entityId: string }
  | { kind: 'lock.clear'; entityType: 'list' | 'project'; entityId: string }
  | { kind: 'lock.clearAll' }
  | { kind: 'timer.set'; state: unknown }
  | { kind: 'timer.clear' }
  | { kind: 'timer.heartbeat'; at: string }
  | { kind: 'deviceMeta.set'; key: string; value: string }
  | { kind: 'pendingCommit.insert'; row: { id: string; kind: string; payload?: unknown; commitAt: string; createdAt: string } }
  | { kind: 'pendingCommit.remove'; id: string }
  | { kind: 'reminder.upsert'; entry: unknown }
  | { kind: 'reminder.remove'; taskId: string }
  | { kind: 'restore.upsert'; entity: RestoreEntity; row: Record<string, unknown>; stamp: string | null };

export type WriteKind = WriteOp['kind'];
export type OpOf<K extends WriteKind> = Extract<WriteOp, { kind: K }>;
