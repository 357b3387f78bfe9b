// Finishing a start that a relaunch into a synced source carried over: once
// the new source has synced (at once on this device), the recorded start is
// made, the record removed and the workspace opened.
import type { AppContainer } from '../app/app';
import { syncServiceOf } from '../sync/engine/window-sync';
import { currentChoices, landOnWorkspace, onboardingFinisherOf } from './onboarding-app';
import { pendingStartOf, type PendingStart } from './pending-start';

type SyncedWatch = { get(): { readonly lastSyncedAt: number | null }; subscribe(listener: () => void): () => void };

/** Calls `ready` once the source has synced; answers how to stop waiting. */
function whenSynced(watch: SyncedWatch | null, device: boolean, ready: () => void): () => void {
  if (device || (watch !== null && watch.get().lastSyncedAt !== null)) {
    ready();
    return () => {};
  }
  if (watch === null) return () => {};
  const stop = watch.subscribe(() => {
    if (watch.get().lastSyncedAt === null) return;
    stop();
    ready();
  });
  return stop;
}

async function resume(app: AppContainer, record: PendingStart, live: () => boolean): Promise<void> {
  const result = await onboardingFinisherOf(app).finish(currentChoices(app, app.source.kind, record.start));
  if (!live()) return;
  if (!result.ok) {
    // The record stays, so the next start of the main window tries again.
    app.feedback.error({ key: 'admin.err.generic' });
    return;
  }
  pendingStartOf(app.platform.storage).clear();
  await landOnWorkspace(app, result, false, false);
}

/** Runs once per main window while the shell shows; answers its cleanup. */
export function resumePendingOnboarding(app: AppContainer): () => void {
  const record = pendingStartOf(app.platform.storage).read(app.source.id);
  if (record === null) return () => {};
  let live = true;
  const store = syncServiceOf(app.sync)?.store ?? null;
  const stop = whenSynced(store, app.source.kind === 'device', () => {
    void resume(app, record, () => live).catch(() => {
      if (live) app.feedback.error({ key: 'admin.err.generic' });
    });
  });
  return () => {
    live = false;
    stop();
  };
}
