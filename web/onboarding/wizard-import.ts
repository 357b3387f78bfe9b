// The start step's import: the 1.x data when this device has it, else a
// backup file. It runs at once only into a store that holds nothing of the
// user's (read fresh, and again just before the commit); otherwise it goes
// through the same confirmation as on the backup page, export-first included.
import type { AppContainer } from '../app/app';
import { backupController, type PickedBackup } from '../backup/backup-controller';
import { emptyStoreJob, storeHoldsUserData } from '../backup/empty-store-gate';
import { createImportRunner, type ImportRunner } from '../backup/import-runner';
import { runImport } from '../backup/import-session';
import { v1ImportRunner } from '../backup/v1-import-job';

export type PendingImport =
  | { readonly kind: 'v1' }
  | { readonly kind: 'backup'; readonly picked: PickedBackup }
  /** A file the dialog refused as too large: the import screen says so. */
  | { readonly kind: 'tooLarge' };

class TooLargeError extends Error {
  readonly code = 'too_large';
  constructor() {
    super('the backup file is too large');
    this.name = 'TooLargeError';
  }
}

/** What the import row brings in; null when there is nothing to do (a cancelled pick). Throws what the callout shows. */
export async function pickImport(app: AppContainer, v1Found: boolean): Promise<PendingImport | null> {
  if (v1Found) return app.options.v1Import ? { kind: 'v1' } : null;
  const controller = backupController(app);
  if (!controller.canRestore) return null;
  const picked = await controller.pickBackup();
  if (picked === 'failed') throw new Error('onboarding: the backup could not be opened');
  if (picked === 'tooLarge') return { kind: 'tooLarge' };
  return picked === null ? null : { kind: 'backup', picked };
}

/** The confirmation of an import into a store that holds the user's data. */
export function askToReplace(app: AppContainer, pending: PendingImport): void {
  if (pending.kind === 'v1') app.ui.patch({ overlay: { type: 'importConfirm' } });
  else if (pending.kind === 'backup') void backupController(app).offerFile(pending.picked);
}

function directRunner(app: AppContainer, pending: PendingImport): ImportRunner | null {
  const now = () => new Date(app.platform.clock.now());
  const option = app.options.v1Import;
  if (pending.kind === 'v1') return option ? v1ImportRunner(app, option, (job) => emptyStoreJob(job, app.readModel)) : null;
  if (pending.kind === 'tooLarge') {
    const refuse = () => Promise.reject(new TooLargeError());
    return createImportRunner({ file: '', job: { stage: refuse, commit: refuse }, now });
  }
  const job = emptyStoreJob(backupController(app).restoreJob(pending.picked), app.readModel);
  return createImportRunner({ file: pending.picked.name, job, now });
}

/** Runs the import on the import screen when the store holds nothing of the user's, else asks first. */
export async function importOrAsk(app: AppContainer, pending: PendingImport): Promise<'started' | 'asked' | 'none'> {
  if (pending.kind !== 'tooLarge' && (await storeHoldsUserData(app.readModel))) {
    askToReplace(app, pending);
    return 'asked';
  }
  const runner = directRunner(app, pending);
  return runner !== null && runImport(app, runner) ? 'started' : 'none';
}
