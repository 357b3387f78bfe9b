// After the restart into the online data: the welcome dialog opens once no
// other overlay is open, offering the merge only when the note asked for it
// and the replica can merge with this device.
import type { AppContainer } from '../../app/app';
import { replicaHooksOf } from '../../sync/engine/replica-hooks';
import { localSyncTargetName, mergeWithDeviceAction } from './online-choice';
import { readOnlineWelcome } from './online-welcome';

type WelcomeApp = Pick<AppContainer, 'platform' | 'source' | 'ui'>;
export type OnlineWelcomeOverlay = { readonly type: 'onlineWelcome'; readonly merge: boolean; readonly syncedWith?: string };

export function onlineWelcomeOverlay(app: Pick<AppContainer, 'platform' | 'source'>): OnlineWelcomeOverlay | null {
  if (app.source.kind === 'device') return null;
  const record = readOnlineWelcome(app.platform.storage, app.source.id, app.platform.clock.now());
  if (!record) return null;
  const merge = record.merge && mergeWithDeviceAction(replicaHooksOf(app.platform, app.source.id)) !== null;
  const target = merge ? localSyncTargetName(app.platform.storage) : null;
  return target ? { type: 'onlineWelcome', merge, syncedWith: target.name } : { type: 'onlineWelcome', merge };
}

/** Waits for the window's overlay slot to be free, then opens the welcome once; answers the unsubscribe. */
export function mountOnlineWelcome(app: WelcomeApp): () => void {
  let stop = (): void => {};
  const tryOpen = (): boolean => {
    if (app.ui.get().overlay) return false;
    const overlay = onlineWelcomeOverlay(app);
    if (overlay) app.ui.patch({ overlay });
    return true;
  };
  if (tryOpen()) return stop;
  stop = app.ui.store.subscribe(() => {
    if (tryOpen()) stop();
  });
  return () => stop();
}
