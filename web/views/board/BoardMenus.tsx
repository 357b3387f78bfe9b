// The board's card menu: the view task menu with the column submenu of the
// current grouping; rename opens the task, the board has no inline rename.
import { useApp, useI18n } from '../../app/AppRoot';
import { localDateOf } from '../../core/calendar/zone';
import type { ViewMove } from '../../commands/families/view-moves';
import { useUiState } from '../../ui/shell/app-hooks';
import { useDirection } from '../../ui/overlay/direction';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';
import { boardByOf } from './board-grouping';
import type { BoardBy } from './board-model';

export const BOARD_MENUS = ['card'] as const;

const MOVE_GROUPING = { status: 'status', priority: 'priority', imp: 'importance', urg: 'urgency' } as const;

export function BoardMenus({ onMove }: { readonly onMove?: (move: ViewMove) => void }) {
  const app = useApp();
  const { fmt } = useI18n();
  const dir = useDirection();
  const by: BoardBy = boardByOf(useUiState(app).boardBy);
  const info = fmt.weekInfo();
  return (
    <ViewTaskMenu view="board" menus={BOARD_MENUS}
      ctx={{ today: localDateOf(app.platform.clock.now()), weekFirst: info.first, dir, grouping: MOVE_GROUPING[by] }}
      week={{ first: info.first, weekend: info.weekend }}
      {...(onMove ? { onMove } : {})}
      onOwn={(act, id) => { if (act === 'rename') app.router.openTask(id); }} />
  );
}
