// A window's boot: from the loaded page to a running window. The store, the
// data-source choice and the app object come from their own modules through
// the seams below, so boot itself stays one readable sequence.
import type { SqlExecutor } from '../store/executor';
import {
  applyWindowRoot, ensureDeviceId, installScrollGuard, loadWindowReadModel, pendingWorkCounter, readLaunchArgs,
  reloadOnSourceSwitch, roleOfQuery, routeLaunchLink, type LaunchArgs, type LoadingWindow, type PendingWorkStore,
} from './boot/boot-steps';
import type { WindowRole } from './bridge/window-role';
import type { CreateAppOptions } from './app';
import { createDesktopPlatform, type Platform } from './bridge/platform';
import type { BuildIdentity } from './bridge/platform-capabilities';
import type { RootPrefs } from './boot/root-attrs';
import { isSafeMode } from './boot/safe-mode';
import { readActiveSourceId, selectStartupSource, type StartupSource } from './boot/startup-source';
import { createV1ImportWiring, pendingV1Importer, v1ImportOption, type V1ImportOption, type V1Importer } from './data/v1-import';

/** The store schema version diagnostics report. */
export const storeSchemaVersion = 26;


export type BootAppOptions = {
  readonly role: WindowRole;
  readonly safeMode: boolean;
  readonly source: { readonly id: string; readonly kind: 'device' | 'online' | 'server' };
  readonly devDiagnostics: false;
  readonly diagnosticSchema: number;
  readonly applyRoot: (prefs: RootPrefs) => void;
  readonly v1Import: V1ImportOption;
  /** The window's app-lock controller, by its platform object. */
  readonly session?: CreateAppOptions['session'];
  readonly sync?: CreateAppOptions['sync'];
};

export type BootedApp = LoadingWindow & {
  readonly services?: {
    readonly ready?: Promise<unknown>;
    readonly linksRouted?: boolean;
    readonly quit?: { setPendingCounter(count: () => Promise<number>): void } | null;
  };
};

export type BootRepos = PendingWorkStore['repos'];

/** The source a window opens, and the target its store syncs with (none: it does not sync). */
export type BootStartup = Pick<StartupSource, 'fileName' | 'origin'> & { readonly source: BootAppOptions['source']; readonly target?: StartupSource['target'] };

/** What other modules give boot: the source choice, the store, the app object and the interface. */
export type BootSeams<Repos extends BootRepos, App extends BootedApp> = {
  /** Defaults to the registry in device storage. */
  readonly selectStartupSource?: (platform: Platform, deviceId: string) => BootStartup;
  /** The id the data sources keep as active, for secondary windows to notice a switch. */
  readonly activeSourceId?: (platform: Platform) => string | null;
  /**
   * Opens and migrates the store file, taking the cross-window store-open lock
   * itself (`openWindowStore` is the real one).
   */
  readonly openStore: (args: { platform: Platform; fileName: string; origin: string }) => Promise<{ readonly repos: Repos; readonly executor: SqlExecutor }>;
  /** The 1.x import's own steps; they refuse until the import lands. */
  readonly v1Importer?: V1Importer<Repos, unknown, unknown>;
  readonly createApp: (platform: Platform, repos: Repos, options: BootAppOptions) => App;
  readonly mount: (root: HTMLElement, app: App, role: WindowRole) => void;
  /** Starts syncing the opened store; a throw fails the boot. */
  readonly startSync?: (args: { readonly app: App; readonly executor: SqlExecutor; readonly repos: Repos; readonly startup: BootStartup }) => void;
};

export type BootEnv = {
  readonly doc: Document;
  readonly location: Pick<Location, 'search' | 'reload'>;
  readonly identity?: BuildIdentity;
  readonly createPlatform?: typeof createDesktopPlatform;
};

export type BootResult<App> = { readonly platform: Platform; readonly app: App; readonly role: WindowRole; readonly safeMode: boolean; readonly launch: LaunchArgs | null };

export async function bootWindow<Repos extends BootRepos, App extends BootedApp>(
  seams: BootSeams<Repos, App>,
  { doc, location, identity = 'release', createPlatform = createDesktopPlatform }: BootEnv,
): Promise<BootResult<App>> {
  const root = doc.getElementById('root');
  if (!root) throw new Error('#root is missing');
  if (new URLSearchParams(location.search).get('win') === 'popup-surface') {
    throw new Error('the menu surface is not part of this build');
  }
  const role = roleOfQuery(location.search);
  // The platform names itself by the label the host gave this window.
  const platform = createPlatform({ identity });
  if (platform.capabilities.windows) installScrollGuard(doc);
  const launch = await readLaunchArgs(platform.invoke);
  const safeMode = isSafeMode(location.search, launch?.safeMode);
  platform.lifecycle.setSafeMode(safeMode);
  const deviceId = ensureDeviceId(platform);
  const startup = (seams.selectStartupSource ?? selectStartupSource)(platform, deviceId);
  if (role !== 'main') {
    reloadOnSourceSwitch(platform, startup.source.id, () => {
      root.replaceChildren();
      location.reload();
    }, () => (seams.activeSourceId ?? ((p: Platform) => readActiveSourceId(p.storage)))(platform));
  }
  const { repos, executor } = await seams.openStore({ platform, fileName: startup.fileName, origin: startup.origin });
  const v1Import = v1ImportOption(
    createV1ImportWiring({ invoke: (cmd, args) => platform.invoke(cmd, args), repos, clock: platform.clock, deviceId }),
    seams.v1Importer ?? pendingV1Importer,
  );
  const app = seams.createApp(platform, repos, {
    role,
    safeMode,
    source: startup.source,
    devDiagnostics: false,
    diagnosticSchema: storeSchemaVersion,
    applyRoot: (prefs) => applyWindowRoot(prefs, platform.osPrefs, role, safeMode, doc),
    v1Import,
  });
  seams.startSync?.({ app, executor, repos, startup });
  if (role !== 'main') void loadWindowReadModel(role, app);
  app.services?.quit?.setPendingCounter(pendingWorkCounter({ executor, repos }));
  seams.mount(root, app, role);
  void routeLaunchLink({
    role,
    launch,
    ready: app.services?.ready ?? Promise.resolve(),
    linksRouted: () => app.services?.linksRouted === true,
    showMain: () => platform.windows.focus('main'),
  });
  return { platform, app, role, safeMode, launch };
}
