// Which lists and projects the PIN keeps out of sight.

export type LockRow = { readonly entityType: string; readonly entityId: string };
export type ListProjectLink = { readonly listId: string; readonly projectId: string };

export type LockSets = {
  readonly lockedLists: ReadonlySet<string>;
  readonly lockedProjects: ReadonlySet<string>;
  /** Lists linked to a locked project. */
  readonly inLockedProject: ReadonlySet<string>;
  /** Locked lists together with the lists of locked projects. */
  readonly effective: ReadonlySet<string>;
};

export type ListLockState = 'inLockedProject' | 'locked' | 'none';

/** Without a PIN nothing is locked, whatever lock rows are stored. */
export function lockSetsOf(hasPin: boolean, locks: readonly LockRow[], listProjects: readonly ListProjectLink[]): LockSets {
  const lockedLists = new Set<string>();
  const lockedProjects = new Set<string>();
  const inLockedProject = new Set<string>();
  if (hasPin) {
    for (const lock of locks) (lock.entityType === 'list' ? lockedLists : lockedProjects).add(lock.entityId);
    for (const link of listProjects) if (lockedProjects.has(link.projectId)) inLockedProject.add(link.listId);
  }
  return { lockedLists, lockedProjects, inLockedProject, effective: new Set([...lockedLists, ...inLockedProject]) };
}

/** A list inside a locked project reports that first: unlocking the list alone would not show it. */
export function listLockState(listId: string, locks: LockSets): ListLockState {
  if (locks.inLockedProject.has(listId)) return 'inLockedProject';
  return locks.lockedLists.has(listId) ? 'locked' : 'none';
}
