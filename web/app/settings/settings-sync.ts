// Preference changes travel between windows as key names only; each window
// re-reads the values from device storage, the one source of truth.
import type { Bus } from '../bridge/bus';
import type { PreferenceKey } from '../../store/preference-rules';
import type { PreferenceStore } from '../../store/preference-store';

export function broadcastSettingsChanged(bus: Bus): (keys: readonly PreferenceKey[]) => void {
  return (keys) => {
    if (keys.length > 0) bus.emit('settings:changed', { keys: [...keys] });
  };
}

export function listenSettingsChanged(
  bus: Bus,
  store: Pick<PreferenceStore, 'reload'>,
  report: (message: string) => void = (m) => console.error(m),
): () => void {
  return bus.on('settings:changed', (payload) => {
    const { v, from, keys } = payload as { v?: unknown; from?: unknown; keys?: unknown };
    const valid =
      v === 1 && typeof from === 'string' && from !== '' &&
      Array.isArray(keys) && keys.length > 0 && keys.every((k) => typeof k === 'string');
    if (!valid) {
      report('[settings] ignored an invalid settings:changed payload');
      return;
    }
    if (from === bus.origin) return;
    store.reload(keys as string[]);
  });
}
