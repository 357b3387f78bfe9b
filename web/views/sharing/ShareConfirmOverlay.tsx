// A share confirmation opened on its own (from a menu or the sharing page):
// it waits for the share's state and closes the overlay when done.
import { useApp } from '../../app/AppRoot';
import { leaveRouteOf } from './after-leave';
import { ShareConfirm } from './ShareConfirm';
import { parseConfirmArg, type ConfirmArg } from './share-dialog-model';
import { closeOverlay, type ShareConfirmOverlay as Overlay } from './share-overlay';
import { useShareView } from './use-sharing';

function entityOf(confirm: ConfirmArg, overlay: Overlay, currentList: string | null): string | null {
  if (confirm.kind !== 'remove') return confirm.rest;
  return overlay.list ?? currentList;
}

export function ShareConfirmOverlay({ overlay }: { readonly overlay: Overlay }) {
  const app = useApp();
  const confirm = parseConfirmArg(overlay.arg);
  const route = app.router.current;
  const entityId = confirm ? entityOf(confirm, overlay, route.view === 'workspace' && 'list' in route ? route.list : null) : null;
  const view = useShareView(app, entityId ?? '', entityId !== null);
  if (!confirm || entityId === null || view?.status !== 'ready') return null;
  return (
    <ShareConfirm state={view.state} confirm={confirm} child={false}
      onCancel={() => closeOverlay(app)}
      onDone={(left) => {
        if (left) leaveRouteOf(app, entityId);
        closeOverlay(app);
      }} />
  );
}
