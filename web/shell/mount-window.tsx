// What the page entry hands boot to mount: the window tree rendered into the
// page's root, with the window's one tooltip host and one feedback host.
import { lazy, Suspense, useEffect, useLayoutEffect, useMemo, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import type { WindowRole } from '../app/bridge/window-role';
import { AppRoot, useApp, useI18n } from '../app/AppRoot';
import { logUncaught } from '../app/diagnostics/uncaught';
import { bindWindowTitle } from '../app/windows/window-title';
import { parseWindowUrl } from '../app/boot/window-boot';
import type { WindowApp } from '../app/window-mount';
import { createFeedbackHost } from '../ui/feedback/create-feedback-host';
import { FeedbackHost } from '../ui/feedback/FeedbackHost';
import { attachFeedbackStore } from '../ui/feedback/store-bridge';
import { TooltipHost } from '../ui/interaction/TooltipHost';
import { fadeOutSplash, takeSplash } from '../ui/overlay/splash';
import { TopBoundary } from './crash/boundaries';
import { onboardingAllowed } from '../app/build/e2e-switches';
import { MainWindowRoot } from './roots/MainWindowRoot';
import { SecondaryWindowHost } from './roots/SecondaryWindowHost';
import { useKeycapEnv } from '../ui/kit/env';
import { FeedbackSlots } from './feedback-slots';
import { desktopFeedbackOptions } from './shell-feedback';
import { desktopFormatParams, joinTextPieces } from './shell-feedback-format';
import { QuitDialog } from './QuitDialog';
import { reminderToastExtras } from './ReminderSnooze';

/**
 * The window's feedback host, fed by the app object's feedback service. A
 * secondary window hands its banner and toast region to its screen.
 */
function WindowFeedback({ role, children }: { readonly role: WindowRole; readonly children?: (banner: ReactNode, region: ReactNode) => ReactNode }) {
  const app = useApp();
  const host = useMemo(() => createFeedbackHost(role === 'main' ? desktopFeedbackOptions : {}), [role]);
  const i18n = useI18n();
  const { os } = useKeycapEnv();
  const formatParams = useMemo(() => (role === 'main' ? desktopFormatParams(i18n, os) : undefined), [role, i18n, os]);
  useEffect(() => attachFeedbackStore(app.feedback, host), [app, host]);
  return (
    <FeedbackHost host={host} captureToastEscape additionalToastActions={reminderToastExtras(app, i18n)}
      {...(formatParams ? { formatParams, formatText: joinTextPieces } : {})}>
      {children}
    </FeedbackHost>
  );
}

// Most starts never show the wizard: its code loads once a start needs it, in
// place of the shell, which draws nothing until the start's check is done either.
const LazyWizard = lazy(() => import('./boot/FirstRunWizard').then((m) => ({ default: m.FirstRunWizard })));

/** The first-run wizard under the window's own title bar. */
function Wizard() {
  return <Suspense fallback={null}><LazyWizard /></Suspense>;
}

function WindowShell({ role }: { readonly role: WindowRole }) {
  const app = useApp();
  const diagnostics = app.options.devDiagnostics === true;
  // One element for the window's life: a feedback change then re-renders only the slots.
  const main = useMemo(() => <TopBoundary diagnostics={diagnostics}><MainWindowRoot {...(onboardingAllowed() ? { wizard: Wizard } : {})} /></TopBoundary>, [diagnostics]);
  if (role !== 'main') {
    const { instance } = parseWindowUrl(globalThis.location?.href ?? '');
    return (
      <WindowFeedback role={role}>
        {(banner, toasts) => <SecondaryWindowHost role={role} instance={instance} banner={banner} toasts={toasts} />}
      </WindowFeedback>
    );
  }
  return (
    <WindowFeedback role={role}>
      {(banner, toasts) => <FeedbackSlots banner={banner} toasts={toasts}>{main}</FeedbackSlots>}
    </WindowFeedback>
  );
}

type SplashHandOff = { readonly root: HTMLElement; readonly splash: HTMLElement | null };

/** Cross-fades from the page's splash to the first render, once. */
function useSplashHandOff(handOff: SplashHandOff | undefined) {
  useLayoutEffect(() => {
    if (!handOff) return;
    const reduced = handOff.root.ownerDocument.documentElement.dataset.reduceMotion === 'reduce';
    fadeOutSplash(handOff.root, handOff.splash, { reduced });
  }, [handOff]);
}

export function WindowTree({ role, splash }: { readonly role: WindowRole; readonly splash?: SplashHandOff }) {
  useSplashHandOff(splash);
  return (
    <>
      <WindowShell role={role} />
      <QuitDialog />
      <TooltipHost />
    </>
  );
}

export function mountWindow(root: HTMLElement, app: WindowApp, role: WindowRole): void {
  // Every start of the main window may begin with onboarding; the root decides.
  if (role === 'main') app.ui.patch({ onb: { ...app.ui.get().onb, start: 'auto' } });
  bindWindowTitle(app, new URLSearchParams(globalThis.location?.search ?? ''), (title) => (document.title = title));
  const onError = (caught: unknown) => logUncaught('window', caught, null);
  // The splash the page painted is lifted out before React replaces the root's children.
  const splash = takeSplash(root);
  createRoot(root, { onCaughtError: onError, onUncaughtError: onError }).render(
    <AppRoot container={app}>
      <WindowTree role={role} splash={{ root, splash }} />
    </AppRoot>,
  );
}
