// The matrix's row menu: the view task menu with the five quadrant choices.
import { useApp, useI18n } from '../../app/AppRoot';
import { localDateOf } from '../../core/calendar/zone';
import { useDirection } from '../../ui/overlay/direction';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';

export const MATRIX_MENUS = ['mxrow'] as const;

export function PriorityMatrixMenus({ onRename }: { readonly onRename?: (id: string) => void }) {
  const app = useApp();
  const { fmt } = useI18n();
  const dir = useDirection();
  const info = fmt.weekInfo();
  return (
    <ViewTaskMenu view="matrix" menus={MATRIX_MENUS}
      ctx={{ today: localDateOf(app.platform.clock.now()), weekFirst: info.first, dir }}
      week={{ first: info.first, weekend: info.weekend }}
      onOwn={(act, id) => { if (act === 'rename') (onRename ?? ((t) => app.router.openTask(t)))(id); }} />
  );
}
