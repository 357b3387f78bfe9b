// Opens the sign-out dialog with the work a sign-out would leave behind.
import type { Platform } from '../../app/bridge/platform';
import { countUnsyncedWork, type UnsyncedWork } from '../online/sign-out-notes';

type SyncStatus = { status(): Promise<{ readonly pending: unknown }> | { readonly pending: unknown } };

export type SignOutDialogApp = {
  readonly platform: Pick<Platform, 'journal'>;
  /** Absent until sync runs in this window: the shell's own pending count stands in. */
  readonly sync?: SyncStatus;
  readonly ui: {
    get(): { readonly pending?: number };
    patch(partial: { readonly overlay: Readonly<Record<string, unknown>> }): void;
  };
};

/** The window's unsynced and failed work, each null when it cannot be read. */
export function countWindowWork(app: Omit<SignOutDialogApp, 'ui'> & { readonly ui: Pick<SignOutDialogApp['ui'], 'get'> }): Promise<UnsyncedWork> {
  const sync: SyncStatus = app.sync ?? { status: () => ({ pending: app.ui.get().pending ?? 0 }) };
  return countUnsyncedWork({ platform: app.platform, sync });
}

export async function openSignOutDialog(app: SignOutDialogApp): Promise<UnsyncedWork> {
  const counts = await countWindowWork(app);
  app.ui.patch({ overlay: { type: 'signOut', pending: counts.pending, failed: counts.failed } });
  return counts;
}
