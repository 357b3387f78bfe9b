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
import type { QuickFilter, SortMode } from '../core/task-list';
import type { UndoSlot } from '../commands/undo-slot';
import type { Catalogue } from '../i18n/types';
import type { ThemeInput } from '../store/preference-rules';
import type { Repositories } from '../store/repos/repositories';
import { createUiStore } from '../store/ui-store';
import type { WindowRole } from './boot/boot-steps';
import { buildConfig } from './build/build-config';
import type { SourceKind } from './build/build-info';
import { createCrashLoop } from './boot/crash-loop';
import { createDiagnostics } from './diagnostics/diagnostics';
import type { Platform } from './bridge/platform';
import { createRouter } from './routing/router';
import type { ProjectedPanel, ProjectedRoute } from './routing/router-projection';
import { leaveSafeMode, safeModeStorage, safeModeWindows } from './boot/safe-mode';
import { createSettings, type AppearanceValues } from './settings/settings';
import { platformIds } from './boot/store-open';
import { readModelAccess } from './routing/task-access';
import type { V1ImportOption } from './data/v1-import';
import { createAppServices, type ServicesApp } from './app-services';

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

export type UiState = {
  platform: 'desktop' | 'web';
  width: number;
  // The router mirrors the current place here (Route-shaped, loosely typed).
  route: ProjectedRoute;
  history: readonly ProjectedRoute[];
  scope: string | null;
  panel: ProjectedPanel;
  overlay: Readonly<Record<string, unknown>> | null;
  toasts: readonly Readonly<Record<string, unknown>>[];
  selection: ReadonlySet<string>;
  selectMode: boolean;
  source: SourceKind;
  sync: string;
  pending: number;
  ai: boolean;
  unlocked: boolean;
  collapsed: Readonly<Record<string, boolean>>;
  calView: string;
  boardBy: string;
  /** The priority matrix's tray of tasks without priority is open. */
  trayOpen?: boolean;
  /** The task a list view highlights as just added, for a moment. */
  justAdded?: string | null;
  /** The shown list's search text and quick filter; reset when another list opens. */
  search?: string;
  filter?: QuickFilter;
  /** The shown list's sort and hide-done, loaded from its view preference. */
  listView?: { readonly listId: string; readonly sort: SortMode; readonly hideDone: boolean };
  /** Quick-add text handed from another surface, with its kept pieces and error. */
  qa?: string;
  qaLiteral?: readonly string[];
  qaError?: string;
  safeMode?: true;
  /** The rail state chosen in this window; wins over the stored preference. */
  rail?: boolean;
  navDrawer?: boolean;
  /** The main window's skip link is shown without waiting for its focus. */
  showSkip?: boolean;
  maximized?: boolean;
  setUpdate?: 'checking' | 'available' | 'current' | 'failed';
  /** The settings page: search text, row to highlight ("" none), view it was opened from, theme under keyboard preview. */
  setQuery?: string;
  setTarget?: string;
  setFrom?: string;
  setThemeFocus?: string;
  /** A view's crash raised outside rendering; the main area shows the section error. */
  crash?: 'section' | 'section-copied' | undefined;
  /** Onboarding's state in this window; boot marks the main window's start "auto". */
  onb?: { readonly start?: 'auto'; readonly step?: string; readonly view?: string };
  /** A full-window overlay of its own kind (the onboarding wizard is {kind: "onb"}). */
  custom?: { readonly kind: string; readonly model?: unknown } | null;
  /** The setup banner of onboarding (skipped setup, sample data), shown by the shell. */
  banner?: Readonly<Record<string, unknown>> | null;
  // The workspace sidebar: the inline create or rename field, the roving row and the last move.
  creating?: 'project' | 'list' | null;
  renaming?: string | null;
  nameDraft?: string | null;
  navFocus?: string | null;
  navMoved?: { readonly edge: 'first' | 'last' } | { readonly name: string; readonly pos: number; readonly total: number } | null;
  /** A task dragged from a list row: the task and the list it comes from. */
  dnd?: { readonly taskId: string; readonly sourceListId: string | null } | null;
  /** The sidebar list a task drag is over, and the tip when it refuses the task. */
  dndNav?: { readonly target: string; readonly before: boolean; readonly refused?: string | null } | null;
  noProjects?: boolean;
  syncStreaming?: boolean;
  loading?: boolean;
  /** A selector a view brings to the top of its body once on opening, instead of its remembered offset. */
  scrollTarget?: string | null;
  /** The task editor's refused date change and its repeat saved without a due date. */
  invalidDates?: boolean;
  invalidRepeat?: boolean;
  /** Which item's actions button anchors the open file ("f<index>") or comment ("c<index>") menu. */
  menuFor?: string | null;
  /** Bumped after the results page writes its stored options, so readers look again. */
  prefsRev?: number;
  /** Select mode began with a Ctrl-, Cmd- or Shift-click: a plain click leaves it. */
  pickedByClick?: boolean;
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
