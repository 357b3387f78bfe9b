// The composition root of a window: every per-window service hangs off the
// one app object, built in dependency order. Services the shell does not give
// (sync, the session lock) are absent; the session then stands in as a device
// without a PIN, and the window does not sync.
import type { DeviceRowRepos, LockController } from '../commands/read-model/read-base';
import type { Repos } from '../commands/store-shapes';
import type { Catalogue } from '../i18n/types';
import type { ThemeInput } from '../store/preference-rules';
import type { Repositories } from '../store/repos/repositories';
import type { WindowRole } from './bridge/window-role';
import type { SourceKind } from './build/build-info';
import { createCrashLoop } from './boot/crash-loop';
import type { Platform } from './bridge/platform';
import { createRouter } from './routing/router';
import { leaveSafeMode, safeModeStorage, safeModeWindows } from './boot/safe-mode';
import type { AppearanceValues } from './settings/settings';
import { readModelAccess } from './routing/task-access';
import type { V1ImportOption } from './data/v1-import';
import { createAppServices, type ServicesApp } from './app-services';
import type { AppMembers } from './members/app-members';
import type { AppSync, SyncWindow } from './members/app-sync';
import { localDate, undoMember, windowData, windowDiagnostics, windowKeyboard, windowSettings, windowUi } from './app-parts';

export type SourceRef = {
  readonly kind: SourceKind;
  readonly id: string;
  readonly url?: string | null;
  readonly label?: string;
  /** False for a server that admits clients without accounts; absent means it uses them. */
  readonly accounts?: boolean;
};

export type CreateAppOptions = {
  readonly role: WindowRole;
  readonly safeMode?: boolean;
  readonly source: SourceRef | SourceKind;
  readonly themes?: readonly ThemeInput[];
  readonly messages?: Catalogue;
  readonly diagnosticSchema?: number;
  readonly devDiagnostics?: boolean;
  readonly applyRoot?: (values: AppearanceValues) => void;
  /** The 1.x import over this window's store, reached through `options`. */
  readonly v1Import?: V1ImportOption;
  /** The window's app-lock controller; without one the window has no PIN. */
  readonly session?: (platform: Platform) => LockController;
  /** The window's sync service; without one the window neither syncs nor mirrors sync. */
  readonly sync?: (window: SyncWindow) => AppSync;
};

/** What the app object reads and commits through: the store's repositories, or a test's subset. */
export type AppRepos = Repos & DeviceRowRepos & {
  // Read by the window's smart-list, template and dependency stores.
  readonly smartLists: Pick<Repositories['smartLists'], 'list'>;
  readonly templates: Pick<Repositories['templates'], 'list'>;
  readonly dependencies: Pick<Repositories['dependencies'], 'list'>;
  // Read by the attachment file service; absent where a window has no files.
  readonly attachments?: Pick<Repositories['attachments'], 'localFiles' | 'listByTask' | 'listForTasks'>;
  // The reminder ledger, read by the main window's reminder poll.
  readonly reminders: Pick<Repositories['reminders'], 'all'>;
};

const SOURCE_IDS: Readonly<Record<SourceKind, string>> = { device: 'local', online: 'online', server: 'server' };

export function normaliseSource(source: SourceRef | SourceKind): SourceRef {
  return typeof source === 'string' ? { kind: source, id: SOURCE_IDS[source] } : source;
}

function safeModePlatform(platform: Platform): Platform {
  return { ...platform, storage: safeModeStorage(platform.storage), windows: safeModeWindows(platform.windows) };
}

export function createApp(basePlatform: Platform, repos: AppRepos | null, options: CreateAppOptions) {
  const safeMode = options.safeMode === true;
  const platform = safeMode ? safeModePlatform(basePlatform) : basePlatform;
  const source = normaliseSource(options.source);
  const settings = windowSettings(platform, options);
  const ui = windowUi(source, safeMode);
  const { runtime, session, readModel, stopToastPrivacy } = windowData(platform, repos, source, options.session);
  // The bus never echoes a window's own setting back, so the lock hears of it here.
  const stopAutoLock = settings.prefs.subscribe((_prefs, keys, origin) => {
    if (origin === 'local' && keys.includes('autoLock')) (session as { autoLockChanged?: () => void }).autoLockChanged?.();
  });
  const feedback = runtime.feedback;
  const raiseGenericError = () => void feedback.error({ key: 'admin.err.generic' });
  const router = createRouter({
    ui: ui.store,
    today: () => localDate(platform.clock.now()),
    i18n: () => settings.i18n.get(),
    access: readModelAccess(readModel, repos !== null),
  });
  const { data, commands } = runtime;
  // The services read the finished app object, so they get it through a getter.
  let self: ServicesApp | null = null;
  const services = createAppServices({ platform, hasStore: repos !== null, role: options.role }, () => {
    if (!self) throw new Error('the app object is not built yet');
    return self;
  });
  if (safeMode) {
    feedback.banner('safeMode', {
      key: 'crash.safeModeBanner',
      action: { labelKey: 'crash.leaveSafeMode', run: () => void leaveSafeMode(platform.lifecycle) },
    });
  }
  const diagnostics = windowDiagnostics({
    platform, source, settings, ui, schema: options.diagnosticSchema,
    toastCopied: () => void feedback.toast({ key: 'crash.copied' }), raiseError: raiseGenericError,
  });
  const crashLoop = createCrashLoop(platform, options.role, raiseGenericError);
  const keyboard = windowKeyboard(platform);
  const sync = options.sync?.({ platform, role: options.role, source, ui, feedback, i18n: () => settings.i18n.get(), data });

  const container = {
    platform,
    repos,
    role: options.role,
    source,
    options,
    ui,
    settings,
    router,
    data,
    commands,
    undo: undoMember(runtime),
    readModel,
    session,
    feedback,
    services,
    diagnostics,
    crashLoop,
    keyboard,
    sync,
    dispose(): void {
      stopAutoLock();
      sync?.dispose();
      stopToastPrivacy();
      services.dispose();
      router.dispose();
      settings.dispose();
      commands.dispose();
      readModel.dispose();
    },
  };
  self = container;
  return container;
}

export type AppContainer = ReturnType<typeof createApp>;

/** The app object as the rooms below the root see it; this stops compiling when the two part. */
export const appMembers = (app: AppContainer): AppMembers => app;
