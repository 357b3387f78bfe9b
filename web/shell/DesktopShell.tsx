// The main window's application: title bar, navigation, the current page,
// the side panel and every overlay, with the window-wide keyboard.
import { useCallback, useEffect, useMemo } from 'react';
import { useApp } from '../app/AppRoot';
import { readViewPrefs, writeViewPrefs } from '../store/view-prefs';
import { useDelayedBusy } from '../ui/kit/delayed-busy';
import { useReadModelState, useUiState } from '../ui/shell/app-hooks';
import { OpeningScreen } from './crash/BootFrame';
import { layoutFor } from '../ui/shell/layout-rules';
import type { NavEntry } from '../ui/shell/nav-entries';
import { NavSidebar } from '../ui/shell/NavSidebar';
import { openPalette } from '../views/palette/palette-overlay';
import { PaletteHost } from '../views/palette/CommandPalette';
import { ShortcutsReference } from '../views/shortcuts/ShortcutsReference';
import { WorkspaceOverlays } from '../views/workspace/WorkspaceDialogs';
import { AppearanceMenu } from '../ui/shell/AppearanceMenu';
import { QuickCapture } from '../views/capture/QuickCapture';
import { QuickAddHelpPopover } from '../views/capture/QuickAddHelpPopover';
import { AppChrome } from './AppChrome';
import { ShellContent } from './ShellContent';
import { ShellFrame } from './ShellFrame';
import { WindowDispatcherContext } from '../ui/shell/window-dispatcher';
import { useShellKeyboard } from './use-shell-keyboard';

const RAIL_KEY = 'main';

function useWindowMetrics() {
  const app = useApp();
  useEffect(() => {
    const measure = () => app.ui.patch({ width: globalThis.innerWidth, platform: 'desktop' });
    measure();
    globalThis.addEventListener('resize', measure);
    return () => globalThis.removeEventListener('resize', measure);
  }, [app]);
}

export function DesktopShell() {
  const app = useApp();
  const ui = useUiState(app);
  useWindowMetrics();
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);
  const stored = useMemo(() => readViewPrefs(app.platform.storage, 'main', RAIL_KEY, 'main').railCollapsed === true, [app]);
  const rail = ui.rail ?? stored;
  const layout = layoutFor({ width: ui.width, platform: 'desktop', collapsed: rail, navDrawer: ui.navDrawer === true, panelOpen: ui.panel !== null && ui.panel !== undefined });
  const palette = useCallback(() => openPalette(app), [app]);
  const keyActions = useMemo(() => ({ openPalette: palette }), [palette]);
  const dispatcher = useShellKeyboard(app, keyActions);

  // A fast start never flashes the opening screen: it shows only once loading lasts.
  const loaded = useReadModelState(app).loaded;
  const opening = useDelayedBusy(!loaded && app.repos !== null, 'view');
  if (opening && !loaded) return <OpeningScreen />;

  const toggleRail = () => {
    if (layout.narrow) return app.ui.patch({ navDrawer: !ui.navDrawer });
    const next = !rail;
    app.ui.patch({ rail: next });
    const old = readViewPrefs(app.platform.storage, 'main', RAIL_KEY, 'main');
    writeViewPrefs(app.platform.storage, 'main', RAIL_KEY, { ...old, railCollapsed: next });
  };
  const activate = (entry: NavEntry) => {
    if (entry.act === 'openShortcuts') app.ui.patch({ overlay: { type: 'shortcuts' } });
    else if (entry.act === 'openWindow') {
      const role = entry.destination.id === 'win-timer' ? 'timer' : 'compact';
      void app.platform.windows.open(role, undefined, { focus: true }).catch(() => app.feedback.error({ key: 'admin.err.generic' }));
    } else app.router.go(entry.destination.id);
  };
  return (
    <WindowDispatcherContext value={dispatcher}>
    <ShellFrame
      layout={layout}
      showSkip={false}
      titleBar={<AppChrome onSearch={palette} />}
      nav={<NavSidebar rail={layout.navRail} autoRail={layout.railAuto && !rail} narrow={layout.narrow} onToggle={toggleRail} onActivate={activate} />}
      content={<ShellContent />}
      overlay={<><PaletteHost /><AppearanceMenu /><ShortcutsReference /><WorkspaceOverlays app={app} /><QuickCapture /><QuickAddHelpPopover /></>}
      onNavScrim={() => app.ui.patch({ navDrawer: false })}
    />
    </WindowDispatcherContext>
  );
}
