// A job with a staging step (progress, cancellable) and a commit step (not
// cancellable), run once at a time with a view that listeners follow. A
// generation number keeps late answers of an abandoned run from touching it.

export type ImportJob<T = unknown> = {
  readonly stage: (progress: (done: number, total: number) => void, signal: AbortSignal) => Promise<T>;
  readonly commit: (staged: T) => Promise<void>;
};

export type ImportPhase = 'idle' | 'running' | 'committing' | 'completed' | 'failed' | 'canceled';

export type ImportRunnerView = {
  readonly phase: ImportPhase;
  readonly file: string;
  readonly done: number;
  readonly total: number;
  readonly ratio: number;
  readonly failure: { readonly code: string; readonly time: string } | null;
};

export type ImportRunner = {
  getView(): ImportRunnerView;
  subscribe(listener: () => void): () => void;
  start(): Promise<ImportPhase>;
  cancel(): boolean;
  reset(): void;
};

const CODE = /^[a-z0-9_]{1,40}$/;

/** "YYYY-MM-DD HH:MM" in UTC. */
export function failureTime(at: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${String(at.getUTCFullYear()).padStart(4, '0')}-${two(at.getUTCMonth() + 1)}-${two(at.getUTCDate())} ${two(at.getUTCHours())}:${two(at.getUTCMinutes())}`;
}

export function failureCode(error: unknown): string {
  const code = (error as { code?: unknown } | null)?.code;
  return typeof code === 'string' && CODE.test(code) ? code : 'import_failed';
}

const defaultReport = (message: string, error: unknown) => console.error(message, error);

export function createImportRunner<T>(o: {
  readonly file: string;
  readonly job: ImportJob<T>;
  readonly now: () => Date;
  readonly report?: (message: string, error: unknown) => void;
}): ImportRunner {
  const idle: ImportRunnerView = { phase: 'idle', file: o.file, done: 0, total: 0, ratio: 0, failure: null };
  let view = idle;
  let generation = 0;
  let controller: AbortController | null = null;
  const listeners = new Set<() => void>();
  const set = (next: Partial<ImportRunnerView>) => {
    view = { ...view, ...next };
    for (const listener of [...listeners]) listener();
  };
  const current = (gen: number) => gen === generation && controller !== null && !controller.signal.aborted;
  const fail = (error: unknown) => {
    (o.report ?? defaultReport)('[import] the import failed; nothing was changed', error);
    set({ phase: 'failed', failure: { code: failureCode(error), time: failureTime(o.now()) } });
  };

  return {
    getView: () => view,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async start() {
      if (view.phase !== 'idle') return view.phase;
      generation += 1;
      const gen = generation;
      const abort = new AbortController();
      controller = abort;
      set({ phase: 'running', done: 0, total: 0, ratio: 0, failure: null });
      let staged: T;
      try {
        staged = await o.job.stage((done, total) => {
          if (!current(gen)) return;
          set({ done, total, ratio: total === 0 ? 0 : Math.min(1, Math.max(0, done / total)) });
        }, abort.signal);
      } catch (error) {
        if (current(gen)) fail(error);
        return view.phase;
      }
      if (!current(gen)) return view.phase;
      set({ phase: 'committing', done: view.total, ratio: view.total === 0 ? 0 : 1 });
      try {
        await o.job.commit(staged);
      } catch (error) {
        if (gen === generation) fail(error);
        return view.phase;
      }
      if (gen === generation) set({ phase: 'completed' });
      return view.phase;
    },
    cancel() {
      if (view.phase !== 'running' || controller === null) return false;
      controller.abort();
      set({ phase: 'canceled' });
      return true;
    },
    reset() {
      if (view.phase !== 'failed' && view.phase !== 'canceled') return;
      generation += 1;
      controller = null;
      view = idle;
      for (const listener of [...listeners]) listener();
    },
  };
}
