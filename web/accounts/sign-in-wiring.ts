// Builds a sign-in dialog's controller from the app object: token store,
// requests, browser session, prompter, and what happens when it ends.
import type { AppContainer } from '../app/app';
import { languageFromLocales } from '../i18n/locale-prefs';
import { createBrowserSignIn, type BrowserSignIn } from './browser-sign-in';
import { createSignInController, serviceOriginOf, signInPostFor, type SignInController } from './sign-in-controller';
import { signInSnapshotFrom, type SignInRequest } from './sign-in-machine';
import { createSignInPrompter } from './sign-in-prompter';
import { createTokenStore } from './token-store';
import { onlineServiceUrl } from './online-service';
import { sourceDisplayLabel } from '../sources/source-registry';
import { shouldOfferOnline } from './online/source-flows';

type SignInApp = Pick<AppContainer, 'platform' | 'ui' | 'feedback' | 'source' | 'settings'>;
type OptionalSync = { readonly sync?: { signedIn?: () => Promise<unknown> } };

/** The label of the open server source, or the empty text. */
export const currentServerLabel = (app: Pick<AppContainer, 'source'>): string =>
  app.source.kind === 'server' ? sourceDisplayLabel(app.source.label ?? '', app.source.url ?? null) : '';

export function signInOriginOf(request: SignInRequest): string | null {
  return serviceOriginOf(request.origin) ?? (request.src === 'online' ? serviceOriginOf(onlineServiceUrl()) : null);
}

const documentMode = (): 'dark' | 'light' =>
  globalThis.document?.documentElement.getAttribute('data-mode') === 'dark' ? 'dark' : 'light';

export type SignInHandle = { readonly controller: SignInController; readonly browser: BrowserSignIn | null };

export function signInControllerFor(app: SignInApp & OptionalSync, request: SignInRequest): SignInHandle {
  const { platform } = app;
  const sourceId = request.sourceId ?? (request.src === 'server' ? 'server' : 'online');
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const origin = signInOriginOf(request);
  const reportGeneric = (group: string) => void app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group });
  const browser = platform.capabilities.browserSignIn
    ? createBrowserSignIn({
      auth: platform.auth, clipboard: platform.clipboard, tokens, clock: platform.clock, sourceId, issuer: origin ?? '',
      lang: app.settings.i18n.get().lang === 'ar' ? 'ar' : 'en', theme: documentMode(),
      onLaunchFailed: () => reportGeneric('auth.browserLaunch'),
      onRollbackFailed: () => reportGeneric('auth.browserRollback'),
    })
    : null;
  const target = request.sourceId && request.origin ? { sourceId: request.sourceId, origin: request.origin } : undefined;
  const prompter = createSignInPrompter({
    ui: app.ui, feedback: app.feedback,
    sourceOf: () => ({ kind: request.src, email: request.email ?? null, ...(target ? { target } : {}) }),
  });
  const controller = createSignInController({
    sourceId, source: request.src, client: { app: platform.kind },
    locale: () => languageFromLocales(platform.osPrefs.locales()),
    snapshot: signInSnapshotFrom(request, platform.clock.now().getTime()),
    post: signInPostFor(platform.fetch, origin),
    tokens, clock: platform.clock,
    openBrowser: () => browser?.start((outcome) => controller.dispatch(outcome)),
    cancelWaiting: () => browser?.cancel(),
    onSignedIn: () => {
      prompter.signedIn();
      app.sync?.signedIn?.().catch(() => void app.feedback.error({ key: 'admin.err.generic' }));
      const offer = shouldOfferOnline({
        thisDeviceSource: true, openKind: app.source.kind, openerSourceId: request.sourceId ?? null, signedIn: { kind: request.src, id: sourceId },
      });
      app.ui.patch({ overlay: offer ? { type: 'useOnline' } : null });
    },
    onDismissed: (id, expired) => {
      app.ui.patch({ overlay: null });
      prompter.dismissed(id, expired);
    },
  });
  return { controller, browser };
}
