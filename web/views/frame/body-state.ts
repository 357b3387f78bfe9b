// What a view frame's body shows, first match wins.

export const BODY_STATES = ['lockedScope', 'error', 'loading', 'pending', 'empty', 'scopedEmpty', 'filteredEmpty', 'content'] as const;
export type BodyState = (typeof BODY_STATES)[number];

export type ReadStatus = { readonly status: 'ready' | 'pending' | 'error'; readonly retry?: () => void };
export type Population = { readonly any: boolean; readonly inScope: boolean };

export type BodyInput = {
  readonly scopeLocked: boolean;
  readonly read: ReadStatus;
  /** The delayed-busy answer: the skeleton is due (or still held). */
  readonly skeletonDue: boolean;
  readonly population: Population;
  readonly hidesAll: boolean;
};

export function bodyStateOf(i: BodyInput): BodyState {
  if (i.scopeLocked) return 'lockedScope';
  if (i.read.status === 'error') return 'error';
  // A skeleton once shown is held for its minimum time even after the read is ready.
  if (i.skeletonDue) return 'loading';
  if (i.read.status === 'pending') return 'pending';
  if (!i.population.any) return 'empty';
  if (!i.population.inScope) return 'scopedEmpty';
  return i.hidesAll ? 'filteredEmpty' : 'content';
}

export function assertBodyState(state: string): BodyState {
  if (!(BODY_STATES as readonly string[]).includes(state)) throw new Error(`unknown view body state ${state}`);
  return state as BodyState;
}

/** The summary count the header shows: nothing while pending, 0 where nothing is shown. */
export function summaryCount(state: BodyState, n: number): number | 'skeleton' | null {
  if (state === 'loading') return 'skeleton';
  if (state === 'pending') return null;
  return state === 'empty' || state === 'scopedEmpty' || state === 'lockedScope' ? 0 : n;
}

export type PopulationModel = {
  readonly tasks: readonly { readonly task: { readonly listId: string } }[];
  readonly lists: readonly { readonly lock: string }[];
  readonly projects: readonly { readonly project: { readonly id: string }; readonly locked: boolean; readonly listIds: readonly string[] }[];
};

/** Locked lists and projects count as present: their tasks are hidden, not gone. */
export function defaultPopulation(model: PopulationModel, scope: string | null): Population {
  const anyLocked = model.lists.some((l) => l.lock !== 'none') || model.projects.some((p) => p.locked);
  const any = model.tasks.length > 0 || anyLocked;
  if (scope === null) return { any, inScope: any };
  const scoped = new Set(model.projects.find((p) => p.project.id === scope)?.listIds ?? []);
  return { any, inScope: model.tasks.some((r) => scoped.has(r.task.listId)) };
}
