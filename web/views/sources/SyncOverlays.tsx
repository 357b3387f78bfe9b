// The sync chip's overlays, by the window's overlay record: the popover and
// the prompt about changes held for another account, and the offer to use
// the online data after signing in from this device and the welcome after it.
import { useApp } from '../../app/AppRoot';
import { readHeldReplica } from '../../sync/status/held-replica';
import { useUiState } from '../../ui/shell/app-hooks';
import { HeldReplicaDialog } from './HeldReplicaDialog';
import { OnlineWelcomeDialog } from './OnlineWelcomeDialog';
import { SyncPopover } from './SyncPopover';
import { UseOnlineDialog } from './UseOnlineDialog';

export function SyncOverlays() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  if (overlay?.type === 'sync') return <SyncPopover />;
  if (overlay?.type === 'useOnline') return <UseOnlineDialog />;
  if (overlay?.type === 'onlineWelcome') {
    return <OnlineWelcomeDialog merge={overlay.merge === true} syncedWith={typeof overlay.syncedWith === 'string' ? overlay.syncedWith : undefined} />;
  }
  const held = readHeldReplica(overlay);
  return held ? <HeldReplicaDialog key={String(overlay?.step)} held={held} confirm={overlay?.step === 'confirm'} /> : null;
}
