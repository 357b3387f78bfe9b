// The main window's application: title bar, navigation, the current page,
// the side panel and every overlay, with the window-wide keyboard.
import { useCallback, useEffect, useMemo, useSyncExternalStore } from 'react';
import { useApp } from '../app/AppRoot';
import { useDelayedBusy } from '../ui/kit/delayed-busy';
import { useReadModelLoaded, useUiState } from '../ui/shell/app-hooks';
import { OpeningScreen } from './crash/BootFrame';
import { emptyFirstSyncView, type FirstSyncProgress } from '../app/boot/first-sync';
import { FirstSyncScreen, type FirstSyncGate } from './boot/FirstSyncScreen';
import { ImportBootScreen } from './boot/ImportBootScreen';
import { runnerController } from './boot/runner-controller';
import { importSession } from '../backup/import-session';
import { mountOnlineWelcome } from '../accounts/online/welcome-opener';
import { layoutFor } from '../ui/shell/layout-rules';
import type { NavEntry } from '../ui/shell/nav-entries';
import { NavSidebar } from '../ui/shell/NavSidebar';
import { openPalette } from '../views/palette/palette-overlay';
import { AppearanceMenu } from '../ui/shell/AppearanceMenu';
import { QuickAddHelpPopover } from '../views/capture/QuickAddHelpPopover';
import { AppChrome } from './AppChrome';
import { Deferred } from './deferred-overlays';
import { mountLater } from './mount-later';
import { ShellContent } from './ShellContent';
import { ShellFrame } from './ShellFrame';
import { RegistryOverlays } from './registry/RegistryOverlays';
import { ViewMenus } from './registry/ViewMenus';
import { componentRegistry } from './registry/component-registry';
import { EditorOverlays, panelSlotOf } from './panel-slot';
import { UnlockOverlayHost } from '../views/unlock/UnlockOverlayHost';
import { openTimerWindow } from '../app/timer/timer-service';
import { openChosenWindow, openerOf } from '../app/windows/window-openers';
import { WindowDispatcherContext } from '../ui/shell/window-dispatcher';
import { useShellKeyboard } from './use-shell-keyboard';
import { mountSetupBanner, mountSetupToasts } from './setup-feedback';
import { BannerSlot, ToastSlot } from './feedback-slots';
import { relayTaskWindowResults } from '../windows/task/task-results';
import { useMainWindowMemory } from '../app/windows/main-window-memory';
import { onboardingAllowed } from '../app/build/e2e-switches';
import { trackNextSteps } from '../app/tour/next-steps';
import { runningStep } from '../views/tour/running-step';
import { DailyTips } from '../views/tour/DailyTips';
import { useSignedOutToast } from '../views/signout/account-hooks';


function useWindowMetrics() {
  const app = useApp();
  useEffect(() => {
    const measure = () => app.ui.patch({ width: globalThis.innerWidth, platform: 'desktop' });
    measure();
    globalThis.addEventListener('resize', measure);
    return () => globalThis.removeEventListener('resize', measure);
  }, [app]);
}

/** The shell's mark while a tour shows: the side navigation on the tour's first step, else a pointed element. */
function tourClassOf(ui: ReturnType<typeof useUiState>): string | undefined {
  const step = runningStep(ui.onb?.tour);
  if (step === 1) return 'onb-tour--nav';
  return step !== null || ui.pageTour ? 'onb-tour--capture' : undefined;
}

/** The first sync of an online source: its progress model and what the screen asks of the sync service. */
export type FirstSyncDriver = { readonly progress: FirstSyncProgress; readonly gate: FirstSyncGate };

const noFirstSync = { subscribe: () => () => {}, getView: () => emptyFirstSyncView };

/** The import running in this window, as its screen's controller. */
function useImportScreen() {
  const app = useApp();
  const runner = useSyncExternalStore(useCallback((l: () => void) => importSession.subscribe(app, l), [app]), () => importSession.current(app));
  const controller = useMemo(() => (runner === null ? null : runnerController(runner)), [runner]);
  const end = useCallback(() => importSession.end(app), [app]);
  return { controller, end };
}

export function DesktopShell({ firstSync }: { readonly firstSync?: FirstSyncDriver } = {}) {
  const app = useApp();
  const importScreen = useImportScreen();
  const ui = useUiState(app);
  const progress = firstSync?.progress ?? noFirstSync;
  const syncView = useSyncExternalStore(progress.subscribe, progress.getView);
  useWindowMetrics();
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);
  useEffect(() => mountSetupBanner(app), [app]);
  useEffect(() => mountSetupToasts(app), [app]);
  // A task window that deleted its task and closed hands its undo to this window.
  useEffect(() => relayTaskWindowResults(app), [app]);
  useMainWindowMemory(app);
  // Neither draws on the first frame: their code loads after it.
  useEffect(() => mountLater(() => import('../desktop/attachments/attachment-service').then((m) => () => m.startAttachmentService(app))), [app]);
  useEffect(() => trackNextSteps(app), [app]);
  useEffect(() => mountLater(() => import('../accounts/insecure-http-banner').then((m) => () => m.mountInsecureHttpBanner(app))), [app]);
  useSignedOutToast();
  useEffect(() => mountOnlineWelcome(app), [app]);
  // An end-to-end run without onboarding keeps the tours and tips from starting by themselves.
  const teach = onboardingAllowed();
  const rail = ui.rail ?? false;
  const layout = layoutFor({ width: ui.width, platform: 'desktop', collapsed: rail, navDrawer: ui.navDrawer === true, panelOpen: ui.panel !== null && ui.panel !== undefined });
  const palette = useCallback(() => openPalette(app), [app]);
  const closePanel = useCallback(() => app.router.closePanel(), [app]);
  const keyActions = useMemo(() => ({ openPalette: palette }), [palette]);
  const dispatcher = useShellKeyboard(app, keyActions);

  // A fast start never flashes the opening screen: it shows only once loading lasts.
  const loaded = useReadModelLoaded(app);
  const opening = useDelayedBusy(!loaded && app.repos !== null, 'view');
  if (opening && !loaded) return <OpeningScreen />;
  if (importScreen.controller !== null) {
    return <ImportBootScreen controller={importScreen.controller} onCanceled={importScreen.end} onCompleted={importScreen.end} />;
  }
  if (firstSync && syncView.panel !== null && !String(ui.route.view).startsWith('settings')) {
    return <FirstSyncScreen view={syncView} gate={firstSync.gate} />;
  }

  const toggleRail = () => {
    if (layout.narrow) return app.ui.patch({ navDrawer: !ui.navDrawer });
    const next = !rail;
    app.ui.patch({ rail: next });
  };
  const activate = (entry: NavEntry) => {
    if (entry.act === 'openShortcuts') app.ui.patch({ overlay: { type: 'shortcuts' } });
    else if (entry.act === 'openWindow') {
      if (entry.destination.id === 'win-timer') void openTimerWindow(app);
      else void openChosenWindow(openerOf(app), 'compact');
    } else app.router.go(entry.destination.id);
  };
  return (
    <WindowDispatcherContext value={dispatcher}>
    <ShellFrame
      layout={layout}
      showSkip={ui.showSkip === true}
      titleBar={<AppChrome onSearch={palette} />}
      banner={<><BannerSlot />{teach ? <DailyTips /> : null}</>}
      tourClass={tourClassOf(ui)}
      toasts={<ToastSlot />}
      nav={<NavSidebar rail={layout.navRail} autoRail={layout.railAuto && !rail} narrow={layout.narrow} onToggle={toggleRail} onActivate={activate} />}
      content={<ShellContent />}
      panel={panelSlotOf(ui.panel, componentRegistry, { narrow: layout.narrow, closePanel })}
      overlay={<>
        <Deferred name="PaletteHost" /><AppearanceMenu /><Deferred name="WorkspaceNavMenus" app={app} /><Deferred name="QuickCapture" /><QuickAddHelpPopover />
        <Deferred name="DependencyOverlayHost" /><Deferred name="TemplateOverlays" /><RegistryOverlays /><Deferred name="IdlePrompt" /><Deferred name="AiPlanOverlayHost" />
        <EditorOverlays registry={componentRegistry} open={ui.panel !== null && ui.panel !== undefined && 'taskId' in ui.panel} />
        <UnlockOverlayHost />
        <ViewMenus />
        <Deferred name="GuidedTour" auto={teach} /><Deferred name="PageTour" auto={teach} />
      </>}
      onNavScrim={() => app.ui.patch({ navDrawer: false })}
    />
    </WindowDispatcherContext>
  );
}
