// The chip menu of the calendar: the view task menu at the chip or the
// pointer, with its Reschedule submenu of Today, Tomorrow, Next week and a date.
import { useApp, useI18n } from '../../app/AppRoot';
import { weekFirstOf } from '../models/calendar-model';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';
import { CHIP_MENU } from './chip-wiring';
import { todayOf } from './use-calendar';

export function CalendarMenus() {
  const app = useApp();
  const { fmt, dir } = useI18n();
  const week = fmt.weekInfo();
  const first = weekFirstOf(week.first);
  return (
    <ViewTaskMenu view="calendar" menus={[CHIP_MENU]}
      ctx={{ today: todayOf(app), weekFirst: first, dir, mediumDate: (d) => fmt.date(d, 'medium') }}
      week={{ first, weekend: week.weekend }}
      onOwn={(act, id) => {
        // The calendar has no inline rename: the task opens instead.
        if (act === 'rename') app.router.openTask(id);
        else if (act === 'saveTemplate' || act === 'listsPicker') app.ui.patch({ overlay: { type: act, arg: id } });
      }} />
  );
}
