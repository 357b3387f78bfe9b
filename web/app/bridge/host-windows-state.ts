// What the host says about this app's windows (shown or not) and its launch
// at login, as the quit checks and the settings read them.
import type { Invoke } from './bridge';
import type { BuildIdentity } from './platform-capabilities';

export type QuitWindow = { readonly label: string; readonly visible: boolean };

const SURFACE = 'popup-surface';

/** True when the window is visible and not minimised. */
export async function windowShownOn(invoke: Invoke, target: string): Promise<boolean> {
  if ((await invoke('plugin:window|is_visible', { label: target })) !== true) return false;
  return (await invoke('plugin:window|is_minimized', { label: target })) !== true;
}

/** Every window but the menu surface; capture never counts as shown. */
export async function listQuitWindows(invoke: Invoke): Promise<QuitWindow[]> {
  const labels = await invoke('plugin:window|get_all_windows', {});
  if (!Array.isArray(labels)) throw new Error('the host answered an invalid window list');
  const names = labels.filter((l): l is string => typeof l === 'string' && l !== SURFACE);
  return Promise.all(names.map(async (name) => ({ label: name, visible: name !== 'capture' && (await windowShownOn(invoke, name)) })));
}

export async function setLaunchAtLogin(invoke: Invoke, identity: BuildIdentity, on: boolean): Promise<void> {
  if (identity === 'e2e') return;
  const answer = await invoke(on ? 'plugin:autostart|enable' : 'plugin:autostart|disable', {});
  if (answer !== null) throw new Error('invalid autostart acknowledgement');
}
