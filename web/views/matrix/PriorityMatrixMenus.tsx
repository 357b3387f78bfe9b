// The matrix's row menu: the view task menu with the five quadrant choices.
import { useApp } from '../../app/AppRoot';
import { ViewTaskMenu } from '../tasks/ViewTaskMenu';

export const MATRIX_MENUS = ['mxrow'] as const;

export function PriorityMatrixMenus({ onRename }: { readonly onRename?: (id: string) => void }) {
  const app = useApp();
  return <ViewTaskMenu view="matrix" menus={MATRIX_MENUS}
    onOwn={(act, id) => { if (act === 'rename') (onRename ?? ((t) => app.router.openTask(t)))(id); }} />;
}
