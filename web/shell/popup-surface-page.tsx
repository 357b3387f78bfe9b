// The menu window's page: no store and no app object, only its menu.
import { createRoot } from 'react-dom/client';
import { invoke, listen } from '../app/bridge/bridge';
import { createPopupSurfaceApi } from '../app/bridge/popup-surface-client';
import { PopupSurfaceRoot } from '../menus/PopupSurfaceRoot';

export const isPopupSurfacePage = (search: string): boolean => new URLSearchParams(search).get('win') === 'popup-surface';

export function mountPopupSurface(doc: Document): void {
  const root = doc.getElementById('root');
  if (!root) throw new Error('#root is missing');
  const api = createPopupSurfaceApi(invoke, async (event, fn) => listen(event, fn));
  createRoot(root).render(<PopupSurfaceRoot api={api} clock={{ now: () => new Date() }} />);
}
