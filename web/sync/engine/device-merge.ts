// Tasks between a replica and this device's own store after a switch:
// upload, download or both, each side synced around the copy so the counts
// describe what really moved.
import type { SqlExecutor } from '../../store/executor';
import type { DeviceStorage } from '../../store/device-storage';
import { mergeSnapshots, type MergeOptions } from '../store/merge-snapshots';
import { createStoreBridge } from '../store/store-bridge';
import type { ExclusiveRun } from './exclusive-operation';
import type { MergeAnswer, MergeDirection } from './replica-hooks';
import { deviceStoreBound, withDeviceStore } from './replica-operations';
import type { OpenedDeviceStore } from './source-sync-app';

export type DeviceMergeDeps = {
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly storage: Pick<DeviceStorage, 'read'>;
  readonly openDevice: () => Promise<OpenedDeviceStore>;
  readonly exclusive: ExclusiveRun;
  readonly syncNow: () => Promise<{ readonly ok: boolean }>;
};

const shared: MergeOptions = { scope: 'personal', withoutSample: true, intoDefaultList: true };

export function deviceMerge(d: DeviceMergeDeps): (direction: MergeDirection) => Promise<MergeAnswer> {
  return async (direction) => {
    if (!(await d.syncNow()).ok) return { ok: false, reason: 'offline', uploaded: 0, downloaded: 0 };
    let uploaded = 0;
    let downloaded = 0;
    try {
      await withDeviceStore(d.openDevice, async (device) => {
        const deviceSide = createStoreBridge(device.executor, device.origin);
        const replicaSide = createStoreBridge(d.executor, d.origin);
        if (direction !== 'download') {
          const up = () => mergeSnapshots(deviceSide, replicaSide, { ...shared, queueAs: d.origin, label: 'upload' });
          uploaded = (await d.exclusive(up, { restart: true })).tasks;
        }
        if (direction !== 'upload') {
          // Queued only where the device store syncs with a server of its own.
          const queue = deviceStoreBound(d.storage) ? { queueAs: device.origin } : {};
          downloaded = (await mergeSnapshots(replicaSide, deviceSide, { ...shared, ...queue, label: 'download' })).tasks;
        }
      });
    } catch {
      return { ok: false, reason: 'failed', uploaded, downloaded };
    }
    if (direction === 'download' || (await d.syncNow()).ok) return { ok: true, uploaded, downloaded };
    return { ok: false, reason: direction === 'both' ? 'failed' : 'offline', uploaded, downloaded };
  };
}
