// The share overlays of the main window: the share dialog for "share" and
// the stand-alone confirmation for "shareConfirm". It also keeps join links
// and the "join" route leading to the sharing page.
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { ShareConfirmOverlay } from './ShareConfirmOverlay';
import { ShareDialog } from './ShareDialog';
import { isShareConfirmOverlay, isShareOverlay } from './share-overlay';
import { useJoinLinks } from './use-join-links';

export function ShareOverlayBody() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  useJoinLinks(app);
  if (isShareOverlay(overlay)) return <ShareDialog key={overlay.arg} overlay={overlay} />;
  if (isShareConfirmOverlay(overlay)) return <ShareConfirmOverlay key={overlay.arg} overlay={overlay} />;
  return null;
}
