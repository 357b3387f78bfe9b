// What the user's shares say about each list: its role, and whether its shares ended.
import type { ListProjectLink } from './lock-sets';

export type ShareRole = 'viewer' | 'editor' | 'owner';

const RANK: Readonly<Record<ShareRole, number>> = { viewer: 0, editor: 1, owner: 2 };

/** A share row; any status other than "active" counts as ended. */
export type ShareRow = {
  readonly entity: string;
  readonly entityId: string;
  readonly role: ShareRole;
  readonly status: string;
};

export type ShareIndex = {
  /** The role of each list's active list share. */
  readonly listRole: ReadonlyMap<string, ShareRole>;
  /** The role of each project's active project share. */
  readonly projectRole: ReadonlyMap<string, ShareRole>;
  /** Lists the user can no longer reach because the shares that brought them ended. */
  readonly endedLists: ReadonlySet<string>;
  /** The projects of each list, in link order. */
  readonly projectsOfList: ReadonlyMap<string, readonly string[]>;
};

function higher(a: ShareRole | undefined, b: ShareRole): ShareRole {
  return a !== undefined && RANK[a] >= RANK[b] ? a : b;
}

// Two active shares of one entity keep the stronger role, so the answer does not hang on row order.
function activeRoles(shares: readonly ShareRow[], entity: 'list' | 'project'): Map<string, ShareRole> {
  const roles = new Map<string, ShareRole>();
  for (const share of shares) {
    if (share.entity === entity && share.status === 'active') roles.set(share.entityId, higher(roles.get(share.entityId), share.role));
  }
  return roles;
}

function endedIds(shares: readonly ShareRow[], entity: 'list' | 'project'): Set<string> {
  return new Set(shares.filter((s) => s.entity === entity && s.status !== 'active').map((s) => s.entityId));
}

function projectsByList(listProjects: readonly ListProjectLink[]): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const { listId, projectId } of listProjects) {
    const projects = out.get(listId);
    if (projects === undefined) out.set(listId, [projectId]);
    else if (!projects.includes(projectId)) projects.push(projectId);
  }
  return out;
}

export function shareIndexOf(shares: readonly ShareRow[], listProjects: readonly ListProjectLink[]): ShareIndex {
  const listRole = activeRoles(shares, 'list');
  const projectRole = activeRoles(shares, 'project');
  const projectsOfList = projectsByList(listProjects);
  const endedListShares = endedIds(shares, 'list');
  const endedProjectShares = endedIds(shares, 'project');
  const endedLists = new Set<string>();
  for (const listId of new Set([...endedListShares, ...projectsOfList.keys()])) {
    if (listRole.has(listId)) continue;
    const projects = projectsOfList.get(listId) ?? [];
    if (projects.some((p) => projectRole.has(p))) continue;
    if (endedListShares.has(listId) || projects.some((p) => endedProjectShares.has(p))) endedLists.add(listId);
  }
  return { listRole, projectRole, endedLists, projectsOfList };
}

/** The list's own active share, else the strongest active share of its projects, else the user's own list. */
export function roleOfList(listId: string, index: ShareIndex): ShareRole {
  const own = index.listRole.get(listId);
  if (own !== undefined) return own;
  let best: ShareRole | undefined;
  for (const projectId of index.projectsOfList.get(listId) ?? []) {
    const role = index.projectRole.get(projectId);
    if (role !== undefined) best = higher(best, role);
  }
  return best ?? 'owner';
}
