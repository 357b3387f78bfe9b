// The composition root of a window: every per-window service hangs off the
// one app object, built in dependency order. Services of modules that have
// not landed (read model, commands, sync, session, feedback host) come in
// through `extend` and are absent until then.
import { messages as catalogue } from '../../assets/catalogue/messages';
import { themes as themeCatalogue } from '../../assets/theme/catalogue';
import type { Catalogue } from '../i18n/types';
import type { ThemeInput } from '../store/preference-rules';
import { createUiStore } from '../store/ui-store';
import type { WindowRole } from './boot-steps';
import { buildConfig } from './build-config';
import type { SourceKind } from './build-info';
import { createCrashLoop } from './crash-loop';
import { createDiagnostics } from './diagnostics';
import type { Platform } from './platform';
import { createRouter } from './router';
import type { ProjectedPanel, ProjectedRoute } from './router-projection';
import { leaveSafeMode, safeModeStorage, safeModeWindows } from './safe-mode';
import { createSettings, type AppearanceValues } from './settings';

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
  safeMode?: true;
  setUpdate?: 'checking' | 'available' | 'current' | 'failed';
};

/** One raised message until the feedback host lands: toasts, banners and errors by key. */
export type FeedbackItem = { readonly kind: 'toast' | 'error' | 'banner' | 'transient'; readonly key: string } & Readonly<Record<string, unknown>>;

const SOURCE_IDS: Readonly<Record<SourceKind, string>> = { device: 'local', online: 'online', server: 'server' };

export function normaliseSource(source: SourceRef | SourceKind): SourceRef {
  return typeof source === 'string' ? { kind: source, id: SOURCE_IDS[source] } : source;
}

function safeModePlatform(platform: Platform): Platform {
  return { ...platform, storage: safeModeStorage(platform.storage), windows: safeModeWindows(platform.windows) };
}

const localDate = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

export function createApp(basePlatform: Platform, repos: unknown, options: CreateAppOptions) {
  const safeMode = options.safeMode === true;
  const platform = safeMode ? safeModePlatform(basePlatform) : basePlatform;
  const source = normaliseSource(options.source);
  const raised = createUiStore<{ items: readonly FeedbackItem[] }>({ items: [] });
  const feedback = {
    store: raised.store,
    raise: (item: FeedbackItem) => raised.patch({ items: [...raised.get().items, item] }),
    dismiss: (key: string) => raised.patch({ items: raised.get().items.filter((i) => i.key !== key) }),
  };
  const raiseGenericError = () => feedback.raise({ kind: 'error', key: 'admin.err.generic' });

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
  const router = createRouter({
    ui: ui.store,
    today: () => localDate(platform.clock.now()),
    i18n: () => settings.i18n.get(),
  });
  if (safeMode) {
    feedback.raise({
      kind: 'banner', key: 'crash.safeModeBanner', id: 'safeMode', actionKey: 'crash.leaveSafeMode',
      action: () => void leaveSafeMode(platform.lifecycle),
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
    toastCopied: () => feedback.raise({ kind: 'toast', key: 'crash.copied' }),
    raiseError: raiseGenericError,
  }));
  const crashLoop = createCrashLoop(platform, options.role, raiseGenericError);

  return {
    platform,
    repos,
    role: options.role,
    source,
    options,
    ui,
    settings,
    router,
    feedback,
    diagnostics,
    crashLoop,
    dispose(): void {
      router.dispose();
      settings.dispose();
    },
  };
}

export type AppContainer = ReturnType<typeof createApp>;
