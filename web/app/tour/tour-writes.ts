// Durable writes of the tour's preferences: written even when unchanged and
// applied only once stored. A write the user started reports a failure as an
// error; an automatic one logs it and waits for the next start.
import type { AppMembers } from '../members/app-members';

export type TourApp = Pick<AppMembers, 'ui' | 'settings' | 'feedback' | 'router' | 'platform'>;
export type WriteOrigin = 'user' | 'auto';

export function writeTourPrefs(app: Pick<TourApp, 'settings' | 'feedback'>, values: Readonly<Record<string, unknown>>, origin: WriteOrigin): boolean {
  let stored = false;
  try {
    const result = app.settings.prefs.setMany(values, { durable: true });
    stored = result.ok && result.persisted;
  } catch {
    stored = false;
  }
  if (stored) return true;
  if (origin === 'user') app.feedback.error({ key: 'admin.err.generic' });
  else console.error('[tour] a tour preference could not be saved; the tour waits for the next start');
  return false;
}
