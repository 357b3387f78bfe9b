// Opening a sticky-note window (a task's, the next task's, a smart list's)
// with its title and remembered keep-on-top.
import type { AppMembers } from '../members/app-members';
import { readWindowState } from './window-state';

export type StickyRole = 'stickyTask' | 'stickyNext' | 'stickySmart';

export type StickyApp = Pick<AppMembers, 'platform' | 'settings' | 'feedback' | 'options'>;

const canOpen = (app: StickyApp): boolean =>
  app.platform.kind === 'desktop' && app.platform.capabilities.windows && app.platform.windows !== undefined && app.options.safeMode !== true;

/** True once the windows service took the request; a refusal shows the generic error. */
export async function openStickyFamily(app: StickyApp, role: StickyRole, id?: string): Promise<boolean> {
  if (!canOpen(app)) return false;
  const keepOnTop = readWindowState(app.platform.storage, role, id ?? 'main').keepOnTop ?? false;
  const title = app.settings.i18n.get().tt(role === 'stickyNext' ? 'win.sticky.next' : 'app.name');
  try {
    const answer: unknown = await app.platform.windows.open(role, { ...(id === undefined ? {} : { id }), title, keepOnTop }, { focus: true });
    if (typeof answer === 'object' && answer !== null && (answer as { ok?: unknown }).ok === false) throw new Error('refused');
    return true;
  } catch {
    app.feedback.error({ key: 'admin.err.generic' });
    return false;
  }
}
