// The manual "Sync now" of the status item and the sync popover: one run at a
// time, only when the state allows it, with "Synced" confirmed in a toast.
import { syncFailureState, syncNowAvailability } from './tray-model';

export type SyncNowOutcome = 'ignored' | 'synced' | 'failed';

export type SyncNowRunner = {
  availability(): ReturnType<typeof syncNowAvailability>;
  run(): Promise<SyncNowOutcome>;
};

export function createSyncNowRunner(deps: {
  readonly status: () => { readonly state: string };
  readonly run: () => Promise<{ readonly ok: boolean; readonly cause?: string }>;
  readonly feedback: { toast(input: { tone: 'success'; key: string; group: string }): unknown };
  readonly onManualFailure: () => void;
}): SyncNowRunner {
  let running = false;
  const availability = () => syncNowAvailability(deps.status().state);
  return {
    availability,
    async run() {
      if (running || availability().kind !== 'ready') return 'ignored';
      running = true;
      try {
        const result = await deps.run();
        if (result.ok) {
          deps.feedback.toast({ tone: 'success', key: 'sync.synced', group: 'sync' });
          return 'synced';
        }
        if (syncFailureState(result.cause ?? 'http') === 'error') deps.onManualFailure();
        return 'failed';
      } finally {
        running = false;
      }
    },
  };
}

/** What the per-window runner needs of `app.sync`. */
export type SyncNowTarget = {
  status(): { readonly state: string };
  syncNow(): Promise<{ readonly ok: boolean; readonly cause?: string }>;
};

type SyncNowApp = {
  readonly sync?: SyncNowTarget;
  readonly ui: { get(): { readonly source?: string } };
  readonly feedback: { toast(input: { tone: 'success'; key: string; group: string }): unknown };
};

/** The window's sync state as the status item and the popover read it: this device is "local". */
export const windowSyncState = (app: Pick<SyncNowApp, 'sync' | 'ui'>): string =>
  app.ui.get().source === 'device' || !app.sync ? 'local' : app.sync.status().state;

const runners = new WeakMap<object, SyncNowRunner>();

/** One runner per window, so the status item and the popover never run two syncs at once. */
export function syncNowRunnerOf(app: SyncNowApp): SyncNowRunner {
  const known = runners.get(app);
  if (known) return known;
  const runner = createSyncNowRunner({
    status: () => ({ state: windowSyncState(app) }),
    run: () => app.sync?.syncNow() ?? Promise.resolve({ ok: false, cause: 'network' }),
    feedback: app.feedback,
    // The failed-sync banner follows the status, which marks a manual run's failure itself.
    onManualFailure: () => console.warn('[sync] a manual sync failed'),
  });
  runners.set(app, runner);
  return runner;
}
