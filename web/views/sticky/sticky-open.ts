// Opening the sticky task, next-task and smart-list windows from menus and
// the palette.
import type { AppContainer } from '../../app/app';
import { readWindowState } from '../../app/window-state';
import type { StickyTarget } from './sticky-rows';

export type StickyRole = 'stickyTask' | 'stickyNext' | 'stickySmart';

export type StickyApp = Pick<AppContainer, 'platform' | 'settings' | 'feedback' | 'options'>;

export type StickyMenuEntry = { readonly label: string; readonly icon: string; readonly act: 'openStickyFamily'; readonly arg: string };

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

/** Whether menus offer the sticky windows: on the desktop with window support. */
export const stickyMenuShown = (app: Pick<AppContainer, 'platform'>): boolean =>
  app.platform.kind === 'desktop' && app.platform.capabilities.windows;

/** The one entry a task menu or the smart-list menu appends, or none. */
export function stickyMenuEntries(app: StickyApp, target: StickyTarget, t: (key: string) => string): StickyMenuEntry[] {
  if (!stickyMenuShown(app)) return [];
  const label = t(target.kind === 'task' ? 'win.sticky.stickTask' : 'ws.openSticky');
  return [{ label, icon: 'obj.sticky', act: 'openStickyFamily', arg: target.id }];
}

/** Runs the family's act without waiting; false for any other act. */
export function runStickyAction(app: StickyApp, act: string, target: StickyTarget): boolean {
  if (act !== 'openStickyFamily') return false;
  void openStickyFamily(app, target.kind === 'task' ? 'stickyTask' : 'stickySmart', target.id);
  return true;
}
