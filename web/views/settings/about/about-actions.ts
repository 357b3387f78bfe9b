// What the about page does beyond drawing: the update check's links and
// fetch, the support lines it copies, and the release channel of a window.
import type { AppContainer } from '../../../app/app';
import { buildConfig } from '../../../app/build/build-config';
import { aboutLines, buildInfo, type AboutFacts } from '../../../app/build/build-info';
import { originRestrictedFetch, type FetchFn } from '../../../app/diagnostics/support';
import { createAppLinks, reportActionFailure, type AppLinks, type TransientFeedback } from '../../../app/updates/update-check';
import type { ReleaseChannel } from './release-notes-table';

type AboutApp = Pick<AppContainer, 'platform' | 'ui' | 'feedback' | 'source' | 'diagnostics'>;

const links = new WeakMap<object, AppLinks>();

/** The app's links, made once per window so a found update stays known. */
export function appLinksOf(app: object): AppLinks {
  let found = links.get(app);
  if (!found) {
    found = createAppLinks(buildConfig, buildInfo);
    links.set(app, found);
  }
  return found;
}

/** What the update control and the link rows need of the app object. */
export function aboutLinkApp(app: AboutApp) {
  const fetchFn: FetchFn = app.platform.fetch;
  return {
    ui: app.ui,
    appLinks: appLinksOf(app),
    // The update manifest is the only address this fetch reaches.
    restrictedFetch: originRestrictedFetch(fetchFn, {
      sources: [],
      updateManifestUrl: buildConfig.UPDATE_MANIFEST_URL,
    }),
    opener: app.platform.opener,
    raise: (feedback: TransientFeedback) => void app.feedback.report(feedback),
  };
}

export function aboutFactsOf(app: Pick<AppContainer, 'platform' | 'source' | 'diagnostics'>): AboutFacts {
  const system = app.platform.capabilities.desktopSystem;
  return {
    build: buildInfo,
    ...(system ? { desktopSystem: system } : {}),
    os: system === 'linux' ? 'Linux' : system === 'mac' ? 'macOS' : null,
    sourceKind: app.source.kind,
    serverVersion: app.diagnostics.serverFacts()?.version ?? null,
  };
}

/** Asks a server for its version once, so the support lines have it when copied. */
export function loadServerFacts(app: Pick<AppContainer, 'source' | 'diagnostics'>): void {
  if (app.source.kind === 'server' && app.diagnostics.serverFacts() === null) void app.diagnostics.refreshServerFacts();
}

/**
 * Copies the support lines with the server facts known so far: the clipboard
 * takes text only while the click that asked still counts, which a wait for
 * the server would outlast. A failure offers a retry.
 */
export async function copySupportDetails(app: AboutApp, tt: (key: string, params?: Record<string, string>) => string): Promise<boolean> {
  loadServerFacts(app);
  const text = aboutLines(tt, aboutFactsOf(app));
  const copied = await app.platform.clipboard.writeText(text).catch(() => ({ ok: false as const }));
  if (copied.ok) {
    app.feedback.toast({ tone: 'success', key: 'set.copied.details', icon: 'act.copy' });
    return true;
  }
  app.feedback.report(reportActionFailure(() => void copySupportDetails(app, tt)));
  return false;
}

const WINDOW_CHANNELS: readonly string[] = ['web', 'desktop', 'android'];

/** The channel a what's-new overlay names when it is one of the apps, else this window's own. */
export function releaseChannelOf(given: unknown, platform: 'desktop' | 'web' | 'phone'): ReleaseChannel {
  if (typeof given === 'string' && WINDOW_CHANNELS.includes(given)) return given as ReleaseChannel;
  return platform === 'phone' ? 'android' : platform;
}
