// platform.tray: the status item's client. Models are checked before the
// host sees them; chosen menu entries arrive as "tray:action" {id}.
import type { Invoke } from './bridge';
import type { TrayModel } from './tray-model';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;

export const trayActionEvent = 'tray:action';

export const trayHostErrorCodes: Readonly<Record<string, string>> = Object.freeze({
  not_implemented: 'unsupported', invalidArgument: 'internal', internal: 'internal',
});

export type TrayError = Error & { readonly code: string; readonly nativeCode: string };

function trayError(message: string, code: string, nativeCode: string, cause?: unknown): TrayError {
  return Object.assign(new Error(message, cause === undefined ? undefined : { cause }), { code, nativeCode });
}

export function trayErrorOf(error: unknown): TrayError {
  let nativeCode = 'internal';
  let message = 'tray command failed';
  if (typeof error === 'string') message = error;
  else if (typeof error === 'object' && error !== null) {
    const fields = error as { code?: unknown; message?: unknown };
    if (typeof fields.code === 'string') nativeCode = fields.code;
    if (typeof fields.message === 'string') message = fields.message;
  }
  return trayError(message, trayHostErrorCodes[nativeCode] ?? 'internal', nativeCode, error);
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function wellFormed(model: unknown): boolean {
  if (!isRecord(model)) return false;
  const { tooltip, rtl, dir, items } = model;
  if (typeof tooltip !== 'string' || typeof rtl !== 'boolean' || (dir !== 'ltr' && dir !== 'rtl')) return false;
  if (!Array.isArray(items) || items.length === 0) return false;
  return items.every((item) => {
    if (!isRecord(item)) return false;
    if (item.kind === 'separator') return true;
    return (item.kind === 'item' || item.kind === 'check') && typeof item.id === 'string' && typeof item.label === 'string' && typeof item.enabled === 'boolean';
  });
}

export type TrayClient = {
  setModel(model: TrayModel): Promise<void>;
  onAction(handler: (id: string) => void): () => void;
};

export function createTrayBridge(invoke: Invoke, listen: Listen, log: (message: string) => void = (m) => console.warn(m)): TrayClient {
  return {
    async setModel(model) {
      if (!wellFormed(model)) throw trayError('the tray model is malformed', 'internal', 'invalidArgument');
      try {
        await invoke('tray_set_model', { model });
      } catch (error) {
        throw trayErrorOf(error);
      }
    },
    onAction(handler) {
      try {
        return listen(trayActionEvent, (payload) => {
          if (isRecord(payload) && typeof payload.id === 'string' && payload.id !== '') handler(payload.id);
        });
      } catch {
        log(`[platform] tray could not listen to ${trayActionEvent}`);
        return () => {};
      }
    },
  };
}
