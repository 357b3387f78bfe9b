// The sync chip's overlays, by the window's overlay record: the popover and
// the prompt about changes held for another account.
import { useApp } from '../../app/AppRoot';
import { readHeldReplica } from '../../sync/status/held-replica';
import { useUiState } from '../../ui/shell/app-hooks';
import { HeldReplicaDialog } from './HeldReplicaDialog';
import { SyncPopover } from './SyncPopover';

export function SyncOverlays() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  if (overlay?.type === 'sync') return <SyncPopover />;
  const held = readHeldReplica(overlay);
  return held ? <HeldReplicaDialog key={String(overlay?.step)} held={held} confirm={overlay?.step === 'confirm'} /> : null;
}
