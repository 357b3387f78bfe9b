// The link that opens a task: the deep-link scheme for the device's own
// data outside a browser, else a web origin with "/tasks/" and the id.
import { buildConfig, type BuildConfig } from '../../app/build/build-config';
import type { SourceKind } from '../../app/build/build-info';
import { deepLinkScheme, type LaunchIdentity } from '../../app/routing/deep-link';

export type TaskLinkContext = {
  /** Running in a browser rather than the desktop host. */
  readonly web: boolean;
  readonly source: SourceKind;
  readonly webAppOrigin: string | null;
  readonly onlineOrigin: string;
  readonly serverOrigin: string | null;
  readonly pageOrigin: string | null;
  readonly scheme: string;
};

const present = (s: string | null | undefined): s is string => typeof s === 'string' && s !== '';

function originOf(c: TaskLinkContext): string {
  if (present(c.webAppOrigin)) return c.webAppOrigin;
  if (c.source === 'online') return c.onlineOrigin;
  if (c.source === 'server') return [c.serverOrigin, c.pageOrigin].find(present) ?? c.onlineOrigin;
  return present(c.pageOrigin) ? c.pageOrigin : c.onlineOrigin;
}

export function taskLink(c: TaskLinkContext, taskId: string): string {
  const id = encodeURIComponent(taskId);
  if (!c.web && c.source === 'device') return `${c.scheme}://tasks/${id}`;
  return `${originOf(c).replace(/\/+$/, '')}/tasks/${id}`;
}

type LinkApp = {
  readonly platform: { readonly identity: LaunchIdentity };
  readonly source: { readonly kind: SourceKind; readonly url?: string | null };
  readonly ui: { get(): { readonly platform: 'desktop' | 'web' } };
};

/** This window's link context: the build's scheme, the source's origins and the online origin of the build. */
export function taskLinkContext(app: LinkApp, config: Pick<BuildConfig, 'ONLINE_WEB_APP_ORIGIN'> = buildConfig): TaskLinkContext {
  const pageOrigin = globalThis.location?.origin ?? null;
  const web = app.ui.get().platform === 'web';
  return {
    web,
    source: app.source.kind,
    // Only a page served from the web app is on the web app's origin.
    webAppOrigin: web ? pageOrigin : null,
    onlineOrigin: config.ONLINE_WEB_APP_ORIGIN ?? 'https://app.nivora.example',
    serverOrigin: app.source.kind === 'server' ? (app.source.url ?? pageOrigin) : null,
    pageOrigin: app.source.kind === 'server' ? pageOrigin : null,
    scheme: deepLinkScheme(app.platform.identity),
  };
}
