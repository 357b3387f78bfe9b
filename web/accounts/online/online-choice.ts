// Switching to the online data after a sign-in, merging afterwards, and the
// name of the server this device syncs with, for the welcome dialog.
import { z } from 'zod';
import { findSource, listDataSources } from '../../app/boot/startup-source';
import { sourceDisplayLabel } from '../../sources/source-registry';
import type { DeviceStorage } from '../../store/device-storage';
import type { MergeChoice, MergeResult } from './merge-flow';
import { clearOnlineWelcome, writeOnlineWelcome } from './online-welcome';
import type { DataSourceEntry, ReplicaHooks, SourceSwitcher } from './source-ports';

export type ChooseOnlineOutcome = 'reloading' | 'unreachable' | 'failed';

export const readLocalSyncTargetId = (storage: DeviceStorage): string | null =>
  storage.read<string | null>('nivora.pref.localSyncTargetId', z.string().min(1).nullable(), null);

export function localSyncTargetName(storage: DeviceStorage): { readonly name: string } | null {
  const id = readLocalSyncTargetId(storage);
  if (id === null || id === 'online') return null;
  const source = findSource(listDataSources(storage), id);
  return { name: source ? sourceDisplayLabel(source.label, source.url) : '' };
}

export async function chooseOnlineData(
  deps: {
    readonly storage: Pick<DeviceStorage, 'read' | 'write' | 'remove'>;
    readonly now: () => Date;
    readonly switcher: SourceSwitcher;
    readonly online: DataSourceEntry;
  },
  merge: boolean,
): Promise<ChooseOnlineOutcome> {
  if (!writeOnlineWelcome(deps.storage, { sourceId: 'online', merge, at: deps.now().toISOString() })) return 'failed';
  deps.switcher.open(deps.online);
  try {
    await deps.switcher.accept();
  } catch {
    // The phase below tells how far the switch got.
  }
  const phase = deps.switcher.get().phase;
  if (phase === 'reloading' || phase === 'unreachable') return phase;
  clearOnlineWelcome(deps.storage);
  deps.switcher.cancel();
  return 'failed';
}

export function mergeWithDeviceAction(hooks: ReplicaHooks | null): ((choice: MergeChoice) => Promise<MergeResult>) | null {
  const merge = hooks?.mergeWithDevice;
  return merge ? (choice) => merge(choice) : null;
}
