// The upcoming view's row menu: the view task menu with its reschedule submenu.
import { useApp, useI18n } from '../../app/AppRoot';
import { localDateOf } from '../../core/calendar/zone';
import { useDirection } from '../../ui/overlay/direction';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';

export const UPCOMING_MENUS = ['row'] as const;

export function UpcomingMenus({ onRename }: { readonly onRename?: (id: string) => void }) {
  const app = useApp();
  const { fmt } = useI18n();
  const dir = useDirection();
  const info = fmt.weekInfo();
  const today = localDateOf(app.platform.clock.now());
  return (
    <ViewTaskMenu view="upcoming" menus={UPCOMING_MENUS}
      ctx={{ today, weekFirst: info.first, dir, mediumDate: (d) => fmt.date(d, 'medium') }}
      week={{ first: info.first, weekend: info.weekend }}
      onOwn={(act, id) => { if (act === 'rename') (onRename ?? ((t) => app.router.openTask(t)))(id); }} />
  );
}
