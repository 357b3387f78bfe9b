// Comment counts per task, re-read whenever the read model changes.
export type CommentCountSource = {
  countsByTask(): Promise<ReadonlyMap<string, number> | Readonly<Record<string, number>>>;
};

export type CommentCounts = {
  get(): ReadonlyMap<string, number>;
  subscribe(listener: (counts: ReadonlyMap<string, number>) => void): () => void;
};

type Deps = {
  readonly readModel: { readonly store: { subscribe(listener: () => void): () => void } };
  readonly comments: CommentCountSource;
  readonly log?: (message: string, detail?: unknown) => void;
};

const stores = new WeakMap<object, CommentCounts>();

function sameCounts(a: ReadonlyMap<string, number>, b: ReadonlyMap<string, number>): boolean {
  if (a.size !== b.size) return false;
  for (const [id, n] of a) if (b.get(id) !== n) return false;
  return true;
}

/** One store per read model; reads run one after another, and a run of changes makes one more read. */
export function commentCountsStore(deps: Deps): CommentCounts {
  const existing = stores.get(deps.readModel);
  if (existing !== undefined) return existing;
  const log = deps.log ?? console.warn;
  let counts: ReadonlyMap<string, number> = new Map();
  const listeners = new Set<(counts: ReadonlyMap<string, number>) => void>();
  let reading = false;
  let again = false;

  async function read(): Promise<void> {
    if (reading) {
      again = true;
      return;
    }
    reading = true;
    try {
      do {
        again = false;
        try {
          const answer = await deps.comments.countsByTask();
          const next = new Map(answer instanceof Map ? answer : Object.entries(answer));
          if (!sameCounts(counts, next)) {
            counts = next;
            for (const listener of [...listeners]) listener(counts);
          }
        } catch (error) {
          log('[D-024] reading the comment counts failed; the rows keep the last counts', error);
        }
      } while (again);
    } finally {
      reading = false;
    }
  }

  deps.readModel.store.subscribe(() => void read());
  void read();
  const store: CommentCounts = {
    get: () => counts,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
  stores.set(deps.readModel, store);
  return store;
}
