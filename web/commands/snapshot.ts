// The in-memory data snapshot that commands read, and which parts of it a
// commit must read again.
import type { List, ListProject, Membership, Project, Tag, Task } from '../core/records/records';

export interface DataSnapshot {
  readonly tasks: readonly Task[];
  readonly memberships: readonly Membership[];
  readonly lists: readonly List[];
  readonly projects: readonly Project[];
  readonly listProjects: readonly ListProject[];
  readonly tags: readonly Tag[];
}

export type SnapshotPart = keyof DataSnapshot;

export const snapshotParts: readonly SnapshotPart[] = Object.freeze([
  'tasks', 'memberships', 'lists', 'projects', 'listProjects', 'tags',
]);

export const emptySnapshot: DataSnapshot = Object.freeze({
  tasks: Object.freeze([]),
  memberships: Object.freeze([]),
  lists: Object.freeze([]),
  projects: Object.freeze([]),
  listProjects: Object.freeze([]),
  tags: Object.freeze([]),
});
