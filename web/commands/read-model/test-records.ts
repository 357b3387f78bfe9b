// Test builders: records with quiet defaults, so a case states only what matters to it.
import type { LockRow } from '../../core/access/lock-sets';
import type { ShareRow } from '../../core/access/share-index';
import type { List, Membership, Project, Task } from '../../core/records/records';
import { emptyRaw, type ReadModelRaw } from './workspace-model';

const STAMP = '2026-01-01T00:00:00.000Z';

export function makeTask(over: Partial<Task> & { id: string }): Task {
  return {
    listId: 'l1',
    parentId: null,
    title: over.id,
    notes: null,
    status: 'todo',
    importance: 'none',
    urgency: 'none',
    effort: 1,
    startDate: null,
    dueDate: null,
    dueTime: null,
    reminderOffsetMin: null,
    recurrence: null,
    order: 0,
    completedAt: null,
    autoComplete: true,
    estimateSeconds: null,
    isSample: false,
    extra: null,
    tags: [],
    createdAt: STAMP,
    updatedAt: STAMP,
    deletedAt: null,
    ...over,
  } as Task;
}

export function makeList(over: Partial<List> & { id: string }): List {
  return {
    title: over.id,
    color: null,
    order: 0,
    parentId: null,
    dueDate: null,
    isDefault: false,
    isSample: false,
    extra: null,
    createdAt: STAMP,
    updatedAt: STAMP,
    deletedAt: null,
    ...over,
  } as List;
}

export function makeProject(over: Partial<Project> & { id: string }): Project {
  return {
    name: over.id,
    color: null,
    order: 0,
    isSample: false,
    extra: null,
    createdAt: STAMP,
    updatedAt: STAMP,
    deletedAt: null,
    ...over,
  } as Project;
}

/** Raw rows where each root task belongs to its home list unless memberships are given. */
export function makeRaw(over: Partial<ReadModelRaw>): ReadModelRaw {
  const tasks = over.tasks ?? [];
  const memberships: Membership[] = over.memberships
    ? [...over.memberships]
    : tasks.filter((t) => t.parentId === null).map((t) => ({ taskId: t.id, listId: t.listId, order: t.order }));
  return { ...emptyRaw, ...over, memberships };
}

export const lock = (entityType: 'list' | 'project', entityId: string): LockRow => ({ entityType, entityId });

export const share = (entity: 'list' | 'project', entityId: string, role: ShareRow['role'], status = 'active'): ShareRow => ({
  entity, entityId, role, status,
});
