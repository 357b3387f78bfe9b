// What the main window shows during an online source's first sync: the full
// panel (sync, offline, failed), or the data streaming in behind skeletons.
// No sync service exists yet; these run over any status store of this shape.

export type SyncStatus = {
  readonly state: string;
  readonly lastSyncAt: string | null;
  readonly done?: number;
  readonly total?: number;
  readonly slow?: boolean;
  readonly continued?: boolean;
  readonly failures?: number;
  readonly nextTryAt?: string | null;
  readonly cause?: string | null;
};

export type FirstSyncView = {
  readonly panel: null | 'sync' | 'offline' | 'failed';
  readonly blocks: boolean;
  readonly counting: boolean;
  readonly slow: boolean;
  readonly canContinue: boolean;
  readonly streaming: boolean;
  readonly skeletons: boolean;
  readonly done: number;
  readonly total: number;
  readonly ratio: number | null;
  readonly nextTryAt: string | null;
};

export const emptyFirstSyncView: FirstSyncView = Object.freeze({
  panel: null, blocks: false, counting: false, slow: false, canContinue: false, streaming: false, skeletons: false,
  done: 0, total: 0, ratio: null, nextTryAt: null,
});

export const samePanelState = (a: FirstSyncView, b: FirstSyncView): boolean =>
  (Object.keys(emptyFirstSyncView) as (keyof FirstSyncView)[]).every((key) => a[key] === b[key]);

/** Progress 0..1 with two decimals; 1 only once done reached total. */
export function firstSyncRatio(done: number, total: number): number | null {
  if (!Number.isFinite(done) || !Number.isFinite(total) || total <= 0) return null;
  const clamped = Math.min(total, Math.max(0, done));
  if (clamped >= total) return 1;
  return Math.min(99, Math.round((clamped / total) * 100)) / 100;
}

export function firstSyncPanel(status: SyncStatus, showPanel: boolean, continued: boolean): FirstSyncView {
  if (status.lastSyncAt !== null || status.state === 'local' || status.state === 'signin') return emptyFirstSyncView;
  const done = status.done ?? 0;
  const total = status.total ?? 0;
  if (status.state === 'first-sync') {
    const ratio = firstSyncRatio(done, total);
    if (status.continued === true || continued) return { ...emptyFirstSyncView, streaming: true, skeletons: showPanel, done, total, ratio };
    if (!showPanel) return emptyFirstSyncView;
    const slow = status.slow === true;
    return { ...emptyFirstSyncView, panel: 'sync', blocks: true, counting: ratio === null, slow, canContinue: slow, done, total, ratio };
  }
  if (!showPanel || continued) return emptyFirstSyncView;
  if (status.state === 'offline') return { ...emptyFirstSyncView, panel: 'offline', canContinue: true, nextTryAt: status.nextTryAt ?? null };
  if (status.state === 'error') return { ...emptyFirstSyncView, panel: 'failed', canContinue: true };
  return emptyFirstSyncView;
}

type Observable<T> = { get(): T; subscribe(listener: () => void): () => void };

export function createFirstSyncProgress(deps: {
  readonly status: Observable<SyncStatus>;
  readonly localEmpty: Observable<boolean>;
  readonly continueSync: () => void;
}) {
  const listeners = new Set<() => void>();
  let continued = false;
  const compute = () => {
    const status = deps.status.get();
    if (status.lastSyncAt !== null || status.state === 'local' || status.state === 'signin') continued = false;
    return firstSyncPanel(status, deps.localEmpty.get(), continued);
  };
  let view = compute();
  const recompute = () => {
    const next = compute();
    if (samePanelState(next, view)) return;
    view = next;
    for (const listener of [...listeners]) listener();
  };
  const stops = [deps.status.subscribe(recompute), deps.localEmpty.subscribe(recompute)];
  return {
    getView: (): FirstSyncView => view,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    continueWithoutWaiting(): void {
      const state = deps.status.get().state;
      if (state === 'offline' || state === 'error') {
        continued = true;
        recompute();
      } else deps.continueSync();
    },
    dispose(): void {
      for (const stop of stops) stop();
      listeners.clear();
    },
  };
}

export type FirstSyncProgress = ReturnType<typeof createFirstSyncProgress>;
