// The board's card menu: the view task menu with the column submenu of the
// current grouping; rename opens the task, the board has no inline rename.
import { useApp } from '../../app/AppRoot';
import type { ViewMove } from '../../commands/families/view-moves';
import { useUiState } from '../../ui/shell/app-hooks';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';
import { boardByOf } from './board-grouping';

export const BOARD_MENUS = ['card'] as const;

const MOVE_GROUPING = { status: 'status', priority: 'priority', imp: 'importance', urg: 'urgency' } as const;

export function BoardMenus({ onMove }: { readonly onMove?: (move: ViewMove) => void }) {
  const app = useApp();
  const by = boardByOf(useUiState(app).boardBy);
  return <ViewTaskMenu view="board" menus={BOARD_MENUS} grouping={MOVE_GROUPING[by]} {...(onMove ? { onMove } : {})}
    onOwn={(act, id) => { if (act === 'rename') app.router.openTask(id); }} />;
}
