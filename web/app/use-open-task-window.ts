// A component's way to open a task in its own window, or null where windows
// cannot open (no app, or a platform without them).
import { useMemo } from 'react';
import { useApp } from './AppRoot';
import { openerOf, openTaskWindow, windowsAvailable } from './windows/window-openers';

export function useOpenTaskWindow(): ((taskId: string) => Promise<'window' | 'panel' | 'unavailable' | 'failed'>) | null {
  const app = useApp();
  return useMemo(() => {
    const opener = openerOf(app);
    return windowsAvailable(opener) ? (taskId: string) => openTaskWindow(opener, taskId) : null;
  }, [app]);
}
