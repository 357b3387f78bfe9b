// The composition root of a window: every per-window service hangs off the
// one app object, built in dependency order. Services of modules that have
// not landed (sync, the session lock, the application services) are absent
// until then; the session stands in as a device without a PIN.
import { messages as catalogue } from '../../assets/catalogue/messages';
import { themes as themeCatalogue } from '../../assets/theme/catalogue';
import type { DataChangedPayload } from '../commands/by-id-change';
import { createKeyboard } from '../commands/keyboard/keyboard';
import type { DeviceRowRepos, LockController } from '../commands/read-model/read-base';
import { createReadModel } from '../commands/read-model/read-model';
import { createCommandRuntime } from '../commands/runtime';
import type { Repos } from '../commands/store-shapes';
import { isUndoKey, type UndoKeyEvent } from '../commands/undo-key';
import type { UndoSlot } from '../commands/undo-slot';
import type { Catalogue } from '../i18n/types';
import type { ThemeInput } from '../store/preference-rules';
import type { Repositories } from '../store/repos/repositories';
import { createUiStore } from '../store/ui-store';
import type { WindowRole } from './bridge/window-role';
import { buildConfig } from './build/build-config';
import type { SourceKind } from './build/build-info';
import { createCrashLoop } from './boot/crash-loop';
import { createDiagnostics } from './diagnostics/diagnostics';
import type { Platform } from './bridge/platform';
import { createRouter } from './routing/router';
import { leaveSafeMode, safeModeStorage, safeModeWindows } from './boot/safe-mode';
import { createSettings, type AppearanceValues } from './settings/settings';
import { platformIds } from './boot/store-open';
import { readModelAccess } from './routing/task-access';
import type { V1ImportOption } from './data/v1-import';
import { createAppServices, type ServicesApp } from './app-services';
import type { AppMembers, UiState } from './members/app-members';

export type SourceRef = { readonly kind: SourceKind; readonly id: string; readonly url?: string | null; readonly label?: string };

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

const localDate = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

/** Device rows (locks, shares) that the read base does not carry. */
const touchesDeviceRows = (entities: readonly string[]): boolean =>
  entities.some((e) => e === 'local_lock' || e === 'lock' || e === 'share' || e === 'local_share');

// A window built without the lock (tests, tools) is a device without a PIN.
const noPinSession: LockController = Object.freeze({
  get: () => ({ hasPin: false, unlocked: false }),
  subscribe: () => () => {},
});

function undoMember(runtime: ReturnType<typeof createCommandRuntime>) {
  const slot = runtime.undoSlot;
  return {
    store: {
      getState: (): UndoSlot | null => slot.current(),
      subscribe: (listener: () => void) => slot.subscribe(() => listener()),
    },
    current: (): UndoSlot | null => slot.current(),
    run: () => runtime.commands.undo(),
    clear: () => slot.clear(),
    /** Undoes on the window's undo keys outside text fields; true when the key was taken. */
    handleKey(event: UndoKeyEvent): boolean {
      if (!isUndoKey(event)) return false;
      void runtime.commands.undo();
      return true;
    },
  };
}

export function createApp(basePlatform: Platform, repos: AppRepos | null, options: CreateAppOptions) {
  const safeMode = options.safeMode === true;
  const platform = safeMode ? safeModePlatform(basePlatform) : basePlatform;
  const source = normaliseSource(options.source);

  const settings = createSettings({
    platform: { storage: platform.storage, bus: platform.bus, clock: platform.clock, osPrefs: platform.osPrefs },
    themes: options.themes ?? themeCatalogue,
    messages: options.messages ?? catalogue,
    applyRoot: options.applyRoot ?? (() => {}),
  });
  const ui = createUiStore<UiState>({
    platform: 'desktop', width: 1440, route: { view: 'upcoming' }, history: [], scope: null, panel: null, overlay: null,
    toasts: [], selection: new Set(), selectMode: false, source: source.kind, sync: 'synced', pending: 0, ai: true,
    unlocked: false, collapsed: {}, calView: 'month', boardBy: 'status', ...(safeMode ? { safeMode: true as const } : {}),
  });
  // The read base carries no device rows: the window's own lock and share writes
  // reach the read model through this hook, other windows' through the bus.
  let ownDeviceCommit = (): void => {};
  const runtimeBus = {
    emit(event: 'data:changed', payload: DataChangedPayload): void {
      platform.bus.emit(event, payload);
      if (touchesDeviceRows(payload.entities)) ownDeviceCommit();
    },
  };
  // One runtime per window: the read model follows its read base, the runner commits through it.
  const runtime = createCommandRuntime({
    repos,
    journal: {
      append: (entry) => platform.journal.append(entry),
      list: () => platform.journal.list(),
      remove: async (id) => void (await platform.journal.remove(id)),
      count: () => platform.journal.count(),
    },
    sourceId: source.id,
    bus: runtimeBus,
    clock: () => platform.clock.now(),
    ids: platformIds(platform),
  });
  const feedback = runtime.feedback;
  const raiseGenericError = () => void feedback.error({ key: 'admin.err.generic' });
  const session = options.session?.(platform) ?? noPinSession;
  const readModel = createReadModel({
    repos,
    bus: platform.bus,
    session,
    readBase: {
      store: runtime.data.readBase,
      load: runtime.data.load,
      reload: runtime.data.reload,
      refresh: runtime.data.refresh,
    },
  });
  ownDeviceCommit = () => void readModel.deviceChanged();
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

  const diagnostics = createDiagnostics(() => ({
    source,
    sourceUrl: () => source.url ?? null,
    facts: () => {
      const prefs = settings.get();
      return {
        platform: ui.get().platform,
        userAgent: globalThis.navigator?.userAgent ?? '',
        deviceOs: platform.os === 'linux' ? 'Linux' : platform.os === 'macos' ? 'macOS' : null,
        language: String(prefs.language),
        theme: String(prefs.theme),
        mode: String(prefs.mode),
        schema: options.diagnosticSchema ?? null,
      };
    },
    clock: platform.clock,
    fetch: platform.fetch,
    clipboard: platform.clipboard,
    opener: platform.opener,
    config: buildConfig,
    toastCopied: () => void feedback.toast({ key: 'crash.copied' }),
    raiseError: raiseGenericError,
  }));
  const crashLoop = createCrashLoop(platform, options.role, raiseGenericError);
  const keyboard = createKeyboard({
    platform: globalThis.navigator?.platform ?? '',
    userAgent: globalThis.navigator?.userAgent ?? '',
    coarsePointer: () => platform.input.pointerCoarse(),
    hardwareKeyboardSeen: () => platform.input.hardwareKeyboardSeen(),
    subscribe: (listener) => platform.input.subscribe(listener),
  });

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
    dispose(): void {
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
