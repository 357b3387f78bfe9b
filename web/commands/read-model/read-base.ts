// What the read model needs from its neighbours, stated structurally so it
// stands on its own: the command runtime's read base, the device-local
// repositories, the session's lock controller and the cross-window bus.
import { z } from 'zod';
import type { LockRow } from '../../core/access/lock-sets';
import type { ShareRow } from '../../core/access/share-index';
import type { List, ListProject, Membership, Project, Tag, Task } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import { splitTasks } from '../../core/tasks/tree-index';
import { byIdChangeSchema, type ByIdChange, type DataChangedPayload } from '../by-id-change';
import type { ReadModelRaw, SessionFlags } from './workspace-model';

/** The six arrays the read base holds, deleted rows included. */
export type BaseSnapshot = {
  readonly tasks: readonly Task[];
  readonly memberships: readonly Membership[];
  readonly lists: readonly List[];
  readonly projects: readonly Project[];
  readonly listProjects: readonly ListProject[];
  readonly tags: readonly Tag[];
};

export type ReadBaseState = {
  readonly snapshot: BaseSnapshot;
  readonly loaded: boolean;
  readonly version: number;
  /** The snapshot carries creations that are not committed yet. */
  readonly optimistic: boolean;
};

export type Listener<S> = (state: S, previous: S) => void;

export type ObservableStore<S> = {
  getState(): S;
  subscribe(listener: Listener<S>): () => void;
};

export type ReadBase = {
  readonly store: ObservableStore<ReadBaseState>;
  load(): Promise<void>;
  reload(): Promise<void>;
  refresh(event: { readonly entities: readonly string[]; readonly byId?: ByIdChange }): Promise<void>;
};

export type DeviceRowRepos = {
  readonly locks: { list(): Promise<readonly LockRow[]> };
  readonly shares: { list(): Promise<readonly unknown[]> };
};

export type LockController = {
  get(): SessionFlags;
  subscribe(listener: () => void): () => void;
};

export type ChangeScope = {
  readonly entities: readonly string[];
  readonly listIds?: readonly string[];
  readonly taskIds?: readonly string[];
  /** Present when a read of these rows by id is as good as a full read. */
  readonly byId?: ByIdChange;
};

/** The bus as the read model uses it; the window's own messages never come back. */
export type ChangeBus = {
  on(event: 'data:changed', handler: (payload: unknown) => void): () => void;
  emit(event: 'data:changed', payload: DataChangedPayload): void;
};

export type BaseRows = Pick<ReadModelRaw, 'tasks' | 'deletedTasks' | 'memberships' | 'lists' | 'projects' | 'listProjects'>;

// The same input array gives the same output array, so a model patch can
// tell by identity that lists and projects did not change.
const liveRows = new WeakMap<readonly object[], readonly object[]>();

function liveOf<T extends { readonly deletedAt?: string | null }>(rows: readonly T[]): readonly T[] {
  const cached = liveRows.get(rows);
  // Stored from this very array just below, hence over T.
  if (cached !== undefined) return cached as readonly T[];
  const live = rows.filter(isLive);
  liveRows.set(rows, live);
  return live;
}

export function splitSnapshot(snapshot: BaseSnapshot): BaseRows {
  // Kept with the task array, so an edited array splits by replacing its rows.
  const { live, deleted } = splitTasks(snapshot.tasks);
  return {
    tasks: live,
    deletedTasks: deleted,
    memberships: snapshot.memberships,
    lists: liveOf(snapshot.lists),
    projects: liveOf(snapshot.projects),
    listProjects: snapshot.listProjects,
  };
}

// Share rows come straight from SQL, so either spelling of the id column is accepted.
const shareRowSchema = z.preprocess(
  (row) => (typeof row === 'object' && row !== null && !('entityId' in row) && 'entity_id' in row
    ? { ...row, entityId: (row as { entity_id: unknown }).entity_id }
    : row),
  z.object({
    entity: z.string(),
    entityId: z.string(),
    // A role this build does not know reads as the least one, never as the user's own list.
    role: z.string().transform((role): ShareRow['role'] => (role === 'owner' || role === 'editor' ? role : 'viewer')),
    status: z.string(),
  }),
);

/** Share rows without their entity, id or status are left out. */
export function parseShareRows(rows: readonly unknown[]): ShareRow[] {
  const out: ShareRow[] = [];
  for (const row of rows) {
    const parsed = shareRowSchema.safeParse(row);
    if (parsed.success) out.push(parsed.data);
  }
  return out;
}

const changeScopeSchema = z.object({
  entities: z.array(z.string()),
  listIds: z.array(z.string()).optional(),
  taskIds: z.array(z.string()).optional(),
  byId: z.unknown(),
});

/** A by-id claim this window cannot read is dropped: the change is then read whole. */
export function parseChangeScope(payload: unknown): ChangeScope | null {
  const parsed = changeScopeSchema.safeParse(payload);
  if (!parsed.success) return null;
  const { byId, ...scope } = parsed.data;
  const narrow = byIdChangeSchema.safeParse(byId);
  return narrow.success ? { ...scope, byId: narrow.data } : scope;
}
