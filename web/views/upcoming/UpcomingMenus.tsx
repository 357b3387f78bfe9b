// The upcoming view's row menu: the view task menu with its reschedule submenu.
import { useApp } from '../../app/AppRoot';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';

export const UPCOMING_MENUS = ['row'] as const;

export function UpcomingMenus({ onRename }: { readonly onRename?: (id: string) => void }) {
  const app = useApp();
  return <ViewTaskMenu view="upcoming" menus={UPCOMING_MENUS}
    onOwn={(act, id) => { if (act === 'rename') (onRename ?? ((t) => app.router.openTask(t)))(id); }} />;
}
