// The windows the status item opens: the timer and next-task windows through
// their own openers (which title them and keep their settings), the compact
// window through the role opener.
import type { AppMembers } from '../members/app-members';
import { openStickyFamily } from '../windows/sticky-window';
import { openTimerWindow } from '../timer/timer-service';
import type { TrayWindowOpener } from './mount-tray';

export function trayWindowOpener(app: () => AppMembers, openCompact: () => Promise<void>): TrayWindowOpener {
  return async (role) => {
    if (role === 'timer') return openTimerWindow(app());
    if (role === 'compact') return openCompact();
    if (!(await openStickyFamily(app(), 'stickyNext'))) throw new Error('sticky window failed');
  };
}
