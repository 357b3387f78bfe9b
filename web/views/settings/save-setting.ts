// The saving rule of every settings page: a refused write retries itself,
// an unpersisted one retries the persisting, a thrown one says so.
import type { AppContainer } from '../../app/app';
import type { PreferenceWriteResult } from '../../store/preference-store';

type SaveApp = Pick<AppContainer, 'settings' | 'feedback'>;

function persistWithRetry(app: SaveApp, keys: Parameters<SaveApp['settings']['persist']>[0]): void {
  saveWithRetry(app, () => app.settings.persist(keys));
}

/** Runs one settings write and reports its failure with the right retry. */
export function saveWithRetry(app: SaveApp, write: () => PreferenceWriteResult): PreferenceWriteResult | null {
  let result: PreferenceWriteResult;
  try {
    result = write();
  } catch (error) {
    console.error('[settings] a settings write failed', error);
    app.feedback.error({ key: 'admin.err.generic', retry: () => void saveWithRetry(app, write) });
    return null;
  }
  if (!result.ok) app.feedback.error({ key: 'save.failed', retry: () => void saveWithRetry(app, write) });
  else if (!result.persisted) {
    const keys = result.keys;
    app.feedback.error({ key: 'save.failed', retry: () => persistWithRetry(app, keys) });
  }
  return result;
}

/** One preference by key and value, under the saving rule. */
export const saveSettingWithRetry = (app: SaveApp, key: string, value: unknown) =>
  saveWithRetry(app, () => app.settings.set(key, value));
