// Host-backed members of the desktop platform that are small enough to live
// together: opener, notifications, windows and second starts.
import { hostError, unsupported } from './host-errors';
import type { Invoke } from './bridge';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Log = (message: string, detail?: unknown) => void;

const OPENABLE = new Set(['https:', 'http:', 'mailto:']);

export type OpenerOptions = {
  readonly invoke: Invoke;
  /** The files service's check that a path may be revealed. */
  readonly canReveal?: (path: string) => boolean;
};

export function createOpener({ invoke, canReveal = () => false }: OpenerOptions) {
  return {
    /**
     * Opens a web or mail link with the system's handler. Resolves only once
     * the host has opened it, so a failure can offer a retry.
     */
    async openExternal(url: string): Promise<void> {
      let parsed: URL;
      try {
        parsed = new URL(url);
      } catch {
        throw hostError('unsupported_scheme', 'only https, http and mailto links open');
      }
      if (!OPENABLE.has(parsed.protocol)) throw hostError('unsupported_scheme', 'only https, http and mailto links open');
      try {
        await invoke('plugin:opener|open_url', { url: parsed.href });
      } catch (error) {
        const native = typeof error === 'object' && error !== null ? (error as { code?: unknown }).code : undefined;
        throw hostError('no_handler', 'the link could not be opened', typeof native === 'string' ? native : undefined);
      }
    },
    async revealInFolder(path: string): Promise<void> {
      if (!canReveal(path)) throw hostError('outside_scope', 'this path cannot be revealed');
      let answer: unknown;
      try {
        answer = await invoke('plugin:opener|reveal_item_in_dir', { paths: [path] });
      } catch (error) {
        answer = error;
      }
      if (answer !== null && answer !== undefined && answer !== '') throw hostError('reveal_failed', 'the folder could not be shown');
    },
    // Only another operating system has a settings page to open.
    async openSettings(_page: string): Promise<void> {
      throw unsupported('the system settings page');
    },
  };
}

/** System notifications are not offered here; in-app notices carry reminders. */
export const desktopNotifications = Object.freeze({
  permission: async (): Promise<'denied'> => 'denied',
  request: async (): Promise<'denied'> => 'denied',
  show: async (): Promise<never> => {
    throw unsupported('system notifications');
  },
  cancel: async (): Promise<void> => {},
});

/** The argument list of a second start, in the order the host parses it. */
export function argsOfLaunch(launch: Record<string, unknown>): string[] {
  return [
    ...(launch.hidden === true ? ['--hidden'] : []),
    ...(typeof launch.opener === 'string' && launch.opener !== '' ? [`--${launch.opener}`] : []),
    ...(launch.quit === true ? ['--quit'] : []),
    ...(launch.safeMode === true ? ['--safe-mode'] : []),
    ...(typeof launch.url === 'string' && launch.url !== '' ? [launch.url] : []),
  ];
}

export function createSingleInstance(listen: Listen, log: Log = (m, d) => console.error(m, d ?? '')) {
  return {
    onArgs(callback: (args: string[]) => void): () => void {
      let active = true;
      let stop: (() => void) | null = null;
      try {
        stop = listen('app:second-instance', (payload) => {
          if (active && typeof payload === 'object' && payload !== null && !Array.isArray(payload)) {
            callback(argsOfLaunch(payload as Record<string, unknown>));
          }
        });
      } catch (error) {
        log('[desktop] second-instance listener failed', error);
      }
      return () => {
        active = false;
        stop?.();
      };
    },
  };
}

export { createDesktopWindows, type DesktopWindows } from './desktop-windows';
