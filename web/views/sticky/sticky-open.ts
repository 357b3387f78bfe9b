// Opening the sticky task, next-task and smart-list windows from menus and
// the palette.
import type { AppContainer } from '../../app/app';
import { openStickyFamily, type StickyApp } from '../../app/windows/sticky-window';
import type { StickyTarget } from './sticky-rows';

export type StickyMenuEntry = { readonly label: string; readonly icon: string; readonly act: 'openStickyFamily'; readonly arg: string };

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
