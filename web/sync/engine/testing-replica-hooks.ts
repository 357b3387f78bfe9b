// For window tests without a running sync lifecycle: the hooks it would
// register, with the copy removed through the host like the real ones and
// nothing to merge when a copy is kept.
import type { Replicas } from '../../app/bridge/replica-files';
import type { DeviceStorage } from '../../store/device-storage';
import { registerReplicaHooks } from './replica-hooks';

export function registerHostReplicaHooks(
  platform: { readonly storage: DeviceStorage; readonly replicas: Pick<Replicas, 'remove'> },
  source: { readonly id: string; readonly url: string | null },
): () => void {
  return registerReplicaHooks(platform.storage, source.id, {
    origin: source.url ?? '', credentialSourceId: source.id,
    stopTransport: async () => {}, keepCopy: async () => {}, reset: async () => true,
    removeCopy: () => platform.replicas.remove(source.id),
  });
}
