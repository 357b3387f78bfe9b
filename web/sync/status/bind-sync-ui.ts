// The window's UI store follows the sync status: `sync`, `pending` and
// `firstSync`; the main window of a syncing source asks for sign-in when the
// status turns to "signin".
import type { SyncStatus } from './sync-status';
import type { SyncStatusStore } from './sync-status-store';

type UiFields = { readonly sync?: string; readonly pending?: number; readonly firstSync?: boolean };

export type SyncUiPort = { get(): UiFields; patch(partial: UiFields): void };

function fieldsOf(s: SyncStatus): Required<UiFields> | null {
  if (s.state === 'local') return null;
  const firstSync = s.state === 'first-sync';
  return { sync: firstSync ? 'syncing' : s.state, pending: s.pending, firstSync };
}

export function bindSyncStatusToUi({ status, ui, prompt }: {
  readonly status: Pick<SyncStatusStore, 'get' | 'subscribe'>;
  readonly ui: SyncUiPort;
  /** Given only in the main window of an online or server source. */
  readonly prompt?: () => void;
}) {
  const apply = (s: SyncStatus) => {
    const next = fieldsOf(s);
    if (!next) return;
    const now = ui.get();
    if (now.sync !== next.sync || now.pending !== next.pending || now.firstSync !== next.firstSync) ui.patch(next);
  };
  apply(status.get());
  const stop = status.subscribe((next, previous) => {
    apply(next);
    if (next.state === 'signin' && previous.state !== 'signin' && previous.state !== 'local') prompt?.();
  });
  return {
    reapply(force = false): void {
      const s = status.get();
      apply(s);
      if (force && s.state === 'signin') prompt?.();
    },
    dispose: stop,
  };
}
