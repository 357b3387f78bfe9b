// The parts of a window's app object that take more than a line to build:
// its settings and UI store, its data (command runtime, read model, session),
// its diagnostics, its keyboard and its undo member.
import { messages as catalogue } from '../../assets/catalogue/messages';
import { themes as themeCatalogue } from '../../assets/theme/catalogue';
import type { DataChangedPayload } from '../commands/by-id-change';
import { dismissPrivateToastsOnLock } from '../commands/feedback-store';
import { createKeyboard } from '../commands/keyboard/keyboard';
import type { DeviceRowRepos, LockController } from '../commands/read-model/read-base';
import { createReadModel } from '../commands/read-model/read-model';
import { createCommandRuntime } from '../commands/runtime';
import type { Repos } from '../commands/store-shapes';
import { isUndoKey, type UndoKeyEvent } from '../commands/undo-key';
import type { UndoSlot } from '../commands/undo-slot';
import type { Catalogue } from '../i18n/types';
import type { ThemeInput } from '../store/preference-rules';
import { createUiStore } from '../store/ui-store';
import type { Platform } from './bridge/platform';
import { buildConfig } from './build/build-config';
import type { SourceKind } from './build/build-info';
import { platformIds } from './boot/store-open';
import { createDiagnostics } from './diagnostics/diagnostics';
import type { UiState } from './members/app-members';
import { createSettings, type AppearanceValues, type Settings } from './settings/settings';

type WindowSource = { readonly kind: SourceKind; readonly id: string; readonly url?: string | null };

export const localDate = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

export function windowSettings(platform: Platform, options: { readonly themes?: readonly ThemeInput[]; readonly messages?: Catalogue; readonly applyRoot?: (values: AppearanceValues) => void }) {
  return createSettings({
    platform: { storage: platform.storage, bus: platform.bus, clock: platform.clock, osPrefs: platform.osPrefs },
    themes: options.themes ?? themeCatalogue,
    messages: options.messages ?? catalogue,
    applyRoot: options.applyRoot ?? (() => {}),
  });
}

export function windowUi(source: WindowSource, safeMode: boolean) {
  return createUiStore<UiState>({
    platform: 'desktop', width: 1440, route: { view: 'upcoming' }, history: [], scope: null, panel: null, overlay: null,
    toasts: [], selection: new Set(), selectMode: false, source: source.kind, sync: 'synced', pending: 0, ai: true,
    unlocked: false, collapsed: {}, calView: 'month', boardBy: 'status', ...(safeMode ? { safeMode: true as const } : {}),
  });
}

/** Device rows (locks, shares) that the read base does not carry. */
const touchesDeviceRows = (entities: readonly string[]): boolean =>
  entities.some((e) => e === 'local_lock' || e === 'lock' || e === 'share' || e === 'local_share');

// A window built without the lock (tests, tools) is a device without a PIN.
const noPinSession: LockController = Object.freeze({
  get: () => ({ hasPin: false, unlocked: false }),
  subscribe: () => () => {},
});

/** One runtime per window: the read model follows its read base, the runner commits through it. */
export function windowData(platform: Platform, repos: (Repos & DeviceRowRepos) | null, source: WindowSource, lock?: (platform: Platform) => LockController) {
  // The read base carries no device rows: the window's own lock and share writes
  // reach the read model through this hook, other windows' through the bus.
  let ownDeviceCommit = (): void => {};
  const runtimeBus = {
    emit(event: 'data:changed', payload: DataChangedPayload): void {
      platform.bus.emit(event, payload);
      if (touchesDeviceRows(payload.entities)) ownDeviceCommit();
    },
  };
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
  const session = lock?.(platform) ?? noPinSession;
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
  // No task title stays on screen once the session locks.
  const stopToastPrivacy = dismissPrivateToastsOnLock({
    isLocked: () => {
      const flags = session.get();
      return flags.hasPin && !flags.unlocked;
    },
    subscribe: (listener) => session.subscribe(listener),
  }, runtime.feedback);
  return { runtime, session, readModel, stopToastPrivacy };
}

export type DiagnosticsParts = {
  readonly platform: Platform;
  readonly source: WindowSource;
  readonly settings: Settings;
  readonly ui: { get(): { readonly platform: string } };
  readonly schema: number | undefined;
  readonly toastCopied: () => void;
  readonly raiseError: () => void;
};

export function windowDiagnostics({ platform, source, settings, ui, schema, toastCopied, raiseError }: DiagnosticsParts) {
  return createDiagnostics(() => ({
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
        schema: schema ?? null,
      };
    },
    clock: platform.clock,
    fetch: platform.fetch,
    clipboard: platform.clipboard,
    opener: platform.opener,
    config: buildConfig,
    toastCopied,
    raiseError,
  }));
}

export function windowKeyboard(platform: Platform) {
  return createKeyboard({
    platform: globalThis.navigator?.platform ?? '',
    userAgent: globalThis.navigator?.userAgent ?? '',
    coarsePointer: () => platform.input.pointerCoarse(),
    hardwareKeyboardSeen: () => platform.input.hardwareKeyboardSeen(),
    subscribe: (listener) => platform.input.subscribe(listener),
  });
}

export function undoMember(runtime: ReturnType<typeof createCommandRuntime>) {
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

