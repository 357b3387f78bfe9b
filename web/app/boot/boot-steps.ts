// The steps a window's boot is made of, each on its own so it can be tested
// without a host: role, launch arguments, device id, the store-open lock,
// the scroll guard, the launch link, the reload on a source switch, the
// read-model load of secondary windows and the count of pending work.
import { z } from 'zod';
import { defaultThemeId, themeById } from '../../../assets/theme/catalogue';
import { StorageError } from '../../core/errors';
import type { DeviceStorage } from '../../store/device-storage';
import type { SqlExecutor } from '../../store/executor';
import { countPendingWrites } from '../../store/repos/store-repo';
import type { Bus } from '../bridge/bus';
import { parseDeepLink } from '../routing/deep-link';
import type { Invoke } from '../bridge/bridge';
import type { IdKind } from '../bridge/platform-base';
import { windowRoles, type WindowRole } from '../bridge/window-role';
import { applyRootAttrs, type RootPrefs } from './root-attrs';

/** The role named by "win", by exact match; anything else is the main window. */
export function roleOfQuery(query: string): WindowRole {
  const win = new URLSearchParams(query.startsWith('?') ? query.slice(1) : query).get('win');
  return (windowRoles as readonly string[]).includes(win ?? '') ? (win as WindowRole) : 'main';
}

export function windowRoleOf(url: string): WindowRole {
  const noFragment = url.split('#')[0] ?? '';
  const at = noFragment.indexOf('?');
  return roleOfQuery(at < 0 ? '' : noFragment.slice(at + 1));
}

const launchArgsSchema = z
  .object({
    quit: z.boolean().optional(),
    hidden: z.boolean().optional(),
    opener: z.string().nullable().optional(),
    url: z.string().nullable().optional(),
    scheme: z.string().optional(),
    safeMode: z.unknown().optional(),
  })
  .passthrough();
export type LaunchArgs = z.infer<typeof launchArgsSchema>;

/** The host's launch arguments; none when the call fails or answers nonsense. */
export async function readLaunchArgs(invoke: Invoke): Promise<LaunchArgs | null> {
  try {
    const parsed = launchArgsSchema.safeParse(await invoke('launch_args'));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

export const DEVICE_ID_KEY = 'nivora.device.id';

export function ensureDeviceId(platform: { storage: DeviceStorage; ids: { next(kind: IdKind): string } }): string {
  const stored = platform.storage.read<string | null>(DEVICE_ID_KEY, z.string().min(1), null);
  if (stored !== null) return stored;
  const id = platform.ids.next('task').replace(/^task_/, 'dev_');
  const written = platform.storage.write(DEVICE_ID_KEY, id);
  if (!written.ok) throw new Error(`Device identity could not be persisted: ${written.reason}`);
  return id;
}

export const STORE_OPEN_LOCK = 'nivora-store-open';

type Locks = { request<T>(name: string, options: { mode: 'exclusive' }, task: () => Promise<T>): Promise<T> };

/** Runs the task while no other window opens a store; alone when the browser has no Web Locks. */
export function withStoreOpenLock<T>(task: () => Promise<T>, locks: Locks | undefined = globalThis.navigator?.locks as Locks | undefined): Promise<T> {
  return locks ? locks.request(STORE_OPEN_LOCK, { mode: 'exclusive' }, task) : task();
}

/** The window's frame never scrolls; only inner regions do. */
export function installScrollGuard(doc: Document): () => void {
  const onScroll = (event: Event) => {
    const target = event.target;
    const root = doc.getElementById('root');
    const frame =
      target === doc || target === doc.documentElement || target === doc.body || target === root ||
      (target instanceof Element && target.classList.contains('app') && target.parentElement === root && root !== null);
    if (!frame) return;
    if (target === doc || target === doc.documentElement || target === doc.body) doc.defaultView?.scrollTo(0, 0);
    if (target instanceof Element) {
      target.scrollTop = 0;
      target.scrollLeft = 0;
    }
  };
  doc.addEventListener('scroll', onScroll, { capture: true, passive: true });
  return () => doc.removeEventListener('scroll', onScroll, { capture: true });
}

export type LaunchLinkOptions = {
  readonly role: WindowRole;
  readonly launch: LaunchArgs | null;
  readonly ready: Promise<unknown>;
  readonly linksRouted: () => boolean;
  readonly showMain: () => Promise<unknown>;
  readonly log?: (message: string) => void;
};

/** Brings the main window forward for a link given at launch, unless the link service already did. */
export async function routeLaunchLink({ role, launch, ready, linksRouted, showMain, log = (m) => console.warn(m) }: LaunchLinkOptions): Promise<boolean> {
  const url = launch?.url;
  if (role !== 'main' || typeof url !== 'string' || url === '' || url.toLowerCase().includes('://action/')) return false;
  const link = parseDeepLink(url, { scheme: launch?.scheme ?? 'nivora', actionToken: null, allowedActions: [] });
  if (link.kind !== 'navigate' && link.kind !== 'join') return false;
  await ready.catch(() => undefined);
  if (linksRouted()) return false;
  try {
    await showMain();
  } catch {
    log('[links] main window could not be raised');
  }
  return true;
}

/**
 * Reloads a secondary window once, when told to or when shown after the
 * active source changed. `activeSourceId` reads the id the data sources keep.
 */
export function reloadOnSourceSwitch(
  platform: { bus: Pick<Bus, 'on'>; windows?: { onShown?: (cb: () => void) => () => void } },
  sourceId: string,
  reload: () => void,
  activeSourceId: () => string | null,
): () => void {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    reload();
  };
  const stopBus = platform.bus.on('app:reload', once);
  const stopShown =
    platform.windows?.onShown?.(() => {
      const active = activeSourceId();
      if (active !== null && active !== sourceId) once();
    }) ?? (() => {});
  return () => {
    stopBus();
    stopShown();
  };
}

export type WindowRootOs = {
  readonly colorScheme: () => 'light' | 'dark';
  readonly reducedMotion: () => boolean;
  readonly reducedTransparency: () => boolean;
};

/** Applies the root attributes for this window, with an unknown theme read as the default. */
export function applyWindowRoot(prefs: RootPrefs, os: WindowRootOs, role: WindowRole, safeMode: boolean, doc: Document = document): void {
  const theme = themeById.has(prefs.theme) ? prefs.theme : defaultThemeId;
  const offered = themeById.get(theme)?.accents ?? [];
  const accent = prefs.accentByTheme[theme];
  const dir = (globalThis as { __NIVORA_OS_DIR__?: unknown }).__NIVORA_OS_DIR__;
  applyRootAttrs(
    { ...prefs, theme, accentByTheme: accent !== undefined && offered.includes(accent) ? { [theme]: accent } : {} },
    {
      channel: role === 'main' ? 'desktop-main' : 'desktop-secondary',
      safeMode,
      viewportWidth: doc.defaultView?.innerWidth ?? 0,
      title: null,
      os: {
        colorScheme: os.colorScheme(),
        reducedMotion: os.reducedMotion(),
        reducedTransparency: os.reducedTransparency(),
        ...(role === 'main' && (dir === 'rtl' || dir === 'ltr') ? { layoutDir: dir } : {}),
      },
    },
    doc,
  );
}

export type PendingWorkStore = {
  readonly executor: SqlExecutor;
  readonly repos: { readonly pendingCommits: { list(): Promise<readonly unknown[]> } };
};

/**
 * Counts the work quitting now would leave behind: outbox rows not yet sent
 * and commits still pending. A store without sync has no outbox, and a store
 * whose copy was deleted has nothing left: both count 0.
 */
export function pendingWorkCounter({ executor, repos }: PendingWorkStore): () => Promise<number> {
  const outbox = async () => {
    const table = await executor.select("SELECT 1 AS present FROM sqlite_master WHERE type = 'table' AND name = 'sync_outbox'");
    return table.length === 0 ? 0 : countPendingWrites(executor);
  };
  return async () => {
    try {
      const [rows, commits] = await Promise.all([outbox(), repos.pendingCommits.list()]);
      return rows + commits.length;
    } catch (error) {
      // The host closes the store's handle when it deletes the store's copy (removing a server or
      // signing out with its copy removed): nothing is left there to lose, and the restart must go on.
      if (error instanceof StorageError && error.code === 'unavailable') return 0;
      throw error;
    }
  };
}

export type LoadingWindow = {
  readonly readModel: { load(): Promise<unknown> };
  readonly feedback: { error(input: { key: string; group: string }): unknown };
};

/** A secondary window shows data at once; a failed load is told, not fatal. */
export function loadWindowReadModel(role: WindowRole, app: LoadingWindow): Promise<void> {
  return app.readModel.load().then(
    () => undefined,
    () => void app.feedback.error({ key: 'admin.err.generic', group: `window:${role}:load` }),
  );
}
