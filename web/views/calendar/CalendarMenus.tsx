// The chip menu of the calendar: the view task menu at the chip or the
// pointer, with its Reschedule submenu of Today, Tomorrow, Next week and a date.
import { useApp } from '../../app/AppRoot';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';
import { CHIP_MENU } from './chip-wiring';

export function CalendarMenus() {
  const app = useApp();
  return (
    <ViewTaskMenu view="calendar" menus={[CHIP_MENU]}
      onOwn={(act, id) => {
        // The calendar has no inline rename: the task opens instead.
        if (act === 'rename') app.router.openTask(id);
        else if (act === 'saveTemplate' || act === 'listsPicker') app.ui.patch({ overlay: { type: act, arg: id } });
      }} />
  );
}
