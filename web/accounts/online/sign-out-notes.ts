// Notes a sign-out leaves for the next start, read once, and the count of
// work that a sign-out would leave behind.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

export const SIGNED_OUT_TOAST_KEY = 'nivora.session.signedOutToast';
export const ACCOUNT_DELETED_TOAST_KEY = 'nivora.session.accountDeletedToast';

type NoteStorage = Pick<DeviceStorage, 'read' | 'remove'>;

function takeNote(storage: NoteStorage, key: string): boolean {
  const value = storage.read<unknown>(key, z.unknown(), null);
  const set = value !== null && value !== false;
  storage.remove(key);
  return set;
}

export const takeSignedOutToast = (storage: NoteStorage): boolean => takeNote(storage, SIGNED_OUT_TOAST_KEY);
export const takeAccountDeletedToast = (storage: NoteStorage): boolean => takeNote(storage, ACCOUNT_DELETED_TOAST_KEY);

export type UnsyncedWork = { readonly pending: number | null; readonly failed: number | null };

const wholeCount = (value: unknown): number | null =>
  typeof value === 'number' && Number.isInteger(value) && value >= 0 ? value : null;

/** Each count is null when it cannot be read. */
export async function countUnsyncedWork(deps: {
  readonly platform: { readonly journal: { count(): Promise<number> } };
  readonly sync: { status(): Promise<{ readonly pending: unknown }> | { readonly pending: unknown } };
}): Promise<UnsyncedWork> {
  const [pending, failed] = await Promise.all([
    Promise.resolve().then(() => deps.sync.status()).then((s) => wholeCount(s.pending), () => null),
    Promise.resolve().then(() => deps.platform.journal.count()).then(wholeCount, () => null),
  ]);
  return { pending, failed };
}
