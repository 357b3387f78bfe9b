// Watching a source switch that cannot reach its server, and counting the
// work that has not synced before a risky step.
import type { OverlayUi, ReplicaHooks, SourceSwitcher, SwitcherPhase } from './source-ports';

export type UnreachableWatcher = {
  open(source: { readonly id: string }): void;
  cancel(): void;
  retry(): void;
  stay(): void;
  triedAt(): number | null;
};

const watchers = new WeakMap<SourceSwitcher, UnreachableWatcher>();

/** One watcher per switcher (so per app object), living as long as it. */
export function unreachableWatcherOf(deps: { readonly switcher: SourceSwitcher; readonly ui: OverlayUi; readonly now: () => number }): UnreachableWatcher {
  const known = watchers.get(deps.switcher);
  if (known) return known;
  const { switcher, ui } = deps;
  let phase: SwitcherPhase = switcher.get().phase;
  let at: number | null = null;
  switcher.subscribe(() => {
    const next = switcher.get().phase;
    if (next === 'unreachable' && phase !== 'unreachable') at = deps.now();
    phase = next;
  });
  const closeUnreachable = () => {
    if (ui.get().overlay?.type === 'unreachable') ui.patch({ overlay: null });
  };
  const watcher: UnreachableWatcher = {
    open: (source) => ui.patch({ overlay: { type: 'switchSource', arg: source.id, from: 'settings' } }),
    cancel: () => switcher.cancel(),
    retry() {
      closeUnreachable();
      switcher.retry();
    },
    stay: closeUnreachable,
    triedAt: () => at,
  };
  watchers.set(switcher, watcher);
  return watcher;
}

export type UnsyncedWorkCheck = {
  check(): Promise<{ readonly pending: number }>;
  syncFirst(): Promise<{ readonly pending: number }>;
  resync(): Promise<'unavailable' | 'done' | 'failed'>;
};

export function unsyncedWorkCheck(deps: {
  readonly sync: { pendingCount(): Promise<number> | number; syncNow(): Promise<unknown> };
  /** Waiting journal edits of the open source. */
  readonly journalCount: () => Promise<number>;
  readonly hooks: ReplicaHooks | null;
}): UnsyncedWorkCheck {
  const check = async () => {
    const [outbox, journal] = await Promise.all([deps.sync.pendingCount(), deps.journalCount()]);
    return { pending: outbox + journal };
  };
  return {
    check,
    async syncFirst() {
      // A sync that fails still leaves the count to read.
      await deps.sync.syncNow().catch(() => undefined);
      return check();
    },
    async resync() {
      const reset = deps.hooks?.reset;
      if (!reset) return 'unavailable';
      return (await reset().catch(() => false)) ? 'done' : 'failed';
    },
  };
}
