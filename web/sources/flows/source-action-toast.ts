// The toast a binding or an unbinding leaves for the data-sources page after
// the restart, read once.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

export const SOURCE_ACTION_TOAST_KEY = 'nivora.pref.sourceActionToast';

export type SourceActionToast = { readonly key: string; readonly params: { readonly name: string } };

const toastSchema = z.object({ key: z.string().min(1), params: z.object({ name: z.string() }) });

type ToastApp = {
  readonly platform: { readonly storage: Pick<DeviceStorage, 'write'> };
  readonly settings: { readonly i18n: { get(): { tt(key: string, params?: Record<string, string | number>): string } } };
  readonly feedback: { error(input: { readonly key: string }): unknown };
};

export function rememberSourceActionToast(app: ToastApp, key: string, serverName: string): void {
  try {
    const name = app.settings.i18n.get().tt('src.serverNamed', { name: serverName });
    if (!app.platform.storage.write(SOURCE_ACTION_TOAST_KEY, { key, params: { name } }).ok) throw new Error('toast write failed');
  } catch {
    app.feedback.error({ key: 'admin.err.generic' });
  }
}

export function takeSourceActionToast(app: { readonly platform: { readonly storage: Pick<DeviceStorage, 'read' | 'remove'> } }): SourceActionToast | null {
  const { storage } = app.platform;
  const toast = storage.read<SourceActionToast | null>(SOURCE_ACTION_TOAST_KEY, toastSchema.nullable(), null);
  if (toast !== null) storage.remove(SOURCE_ACTION_TOAST_KEY);
  return toast;
}
