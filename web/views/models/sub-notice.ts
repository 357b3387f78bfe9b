// The one-time notice that a task became a parent, remembered per data source.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

const noticed = z.array(z.string());
const noticeKey = (sourceId: string) => `nivora.subNotice.${sourceId}`;

export function subNoticeSeen(storage: DeviceStorage, sourceId: string | null | undefined, taskId: string): boolean {
  return storage.read(noticeKey(sourceId ?? ''), noticed, []).includes(taskId);
}

export function markSubNoticeSeen(storage: DeviceStorage, sourceId: string | null | undefined, taskId: string): void {
  const key = noticeKey(sourceId ?? '');
  const seen = storage.read(key, noticed, []);
  if (!seen.includes(taskId)) storage.write(key, [...seen, taskId]);
}
