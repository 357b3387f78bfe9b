// Safe mode: a start that ignores stored appearance, view preferences and the
// window layout and opens no extra windows, so a crashing program can be repaired.
import type { DeviceStorage } from '../../store/device-storage';
import { hostError } from '../bridge/host-errors';

const PROTECTED = ['nivora.pref.', 'nivora.viewPrefs.', 'nivora.windowState'];
const STILL_READ = new Set(['nivora.pref.language', 'nivora.pref.digits', 'nivora.pref.reduceMotion', 'nivora.pref.reduceTransparency']);
const ALLOWED_ROLES = new Set(['main', 'capture']);

const isProtected = (key: string) => PROTECTED.some((prefix) => key.startsWith(prefix));

/** True for the query parameter safe=1 or a launch flag that is exactly true. */
export function isSafeMode(query: string, launchFlag: unknown): boolean {
  return new URLSearchParams(query.startsWith('?') ? query.slice(1) : query).get('safe') === '1' || launchFlag === true;
}

export type Relauncher = { relaunch(options: { safeMode: boolean }): unknown };

export const enterSafeMode = (lifecycle: Relauncher) => lifecycle.relaunch({ safeMode: true });
export const leaveSafeMode = (lifecycle: Relauncher) => lifecycle.relaunch({ safeMode: false });

/**
 * Protected keys read as the caller's default (a few still read), refuse
 * every write and ignore removals, so stored preferences survive untouched.
 */
export function safeModeStorage(storage: DeviceStorage): DeviceStorage {
  return {
    read(key, schema, fallback) {
      return isProtected(key) && !STILL_READ.has(key) ? fallback : storage.read(key, schema, fallback);
    },
    write(key, value) {
      return isProtected(key) ? { ok: false, reason: 'unavailable' } : storage.write(key, value);
    },
    remove(key) {
      if (!isProtected(key)) storage.remove(key);
    },
    keys: (prefix) => storage.keys(prefix),
    get persistent() {
      return storage.persistent;
    },
  };
}

export type WindowOpener = { open(role: string, ...rest: never[]): Promise<unknown> };

/** Only the main and capture windows open in safe mode; every other member passes through. */
export function safeModeWindows<W extends WindowOpener>(windows: W): W {
  const open = (role: string, ...rest: never[]) =>
    ALLOWED_ROLES.has(role)
      ? windows.open(role, ...rest)
      // The host's own refusal, so callers that let main answer instead can tell it apart.
      : Promise.reject(hostError('unsupported', 'window_open: extra windows are off in safe mode', 'safeMode'));
  return { ...windows, open };
}

/**
 * The browser's relaunch: sets or removes safe=1 on the address and goes
 * there, or reloads when the address stays the same.
 */
export function relaunchBrowserWindow(
  location: Pick<Location, 'href' | 'assign' | 'reload'>,
  options?: { safeMode?: boolean },
): void {
  if (options?.safeMode === undefined) {
    location.reload();
    return;
  }
  const url = new URL(location.href);
  if (options.safeMode) url.searchParams.set('safe', '1');
  else url.searchParams.delete('safe');
  if (url.href === location.href) location.reload();
  else location.assign(url.href);
}
