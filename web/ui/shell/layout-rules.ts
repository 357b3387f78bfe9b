// The main window's responsive rules: rails, drawers, the overlaying panel
// and the width left for a list page.
import { K } from '../../core/k';

export type LayoutPlatform = 'desktop' | 'web' | 'phone';

export type LayoutInput = {
  readonly width: number;
  readonly platform: LayoutPlatform;
  readonly collapsed: boolean;
  readonly navDrawer: boolean;
  readonly panelOpen: boolean;
};

export type Layout = {
  readonly tier: 'desktop' | 'tablet';
  readonly narrow: boolean;
  readonly drawer: boolean;
  readonly railAuto: boolean;
  readonly appRail: boolean;
  readonly navRail: boolean;
  readonly navToggle: 'navDrawer' | 'toggleRail' | null;
  readonly panelOverlay: boolean;
  readonly listPageWidth: number;
  readonly toolsInMore: boolean;
  readonly sortTight: boolean;
};

const APP_COLUMN_RAIL_PX = 80;
const APP_COLUMN_PX = 232;
const NAV_WIDTH_TABLET_PX = 240;
const TOOLS_IN_MORE_BELOW_PX = 1600;
const SORT_TIGHT_BELOW_PX = 560;

const tierOf = (width: number, platform: LayoutPlatform): Layout['tier'] =>
  platform === 'desktop' || width >= K.breakpoints.desktop ? 'desktop' : 'tablet';

/** The width a list page gets once the app column, the lists column and a docked panel are taken. */
export function listPageWidthOf(i: LayoutInput): number {
  const narrow = tierOf(i.width, i.platform) === 'tablet';
  const panelSqueezes = i.panelOpen && i.width < K.panelCollapseNavBelowPx;
  const appColumn = i.collapsed || narrow || panelSqueezes ? APP_COLUMN_RAIL_PX : APP_COLUMN_PX;
  const listsColumn = narrow ? NAV_WIDTH_TABLET_PX : K.navWidthDefaultPx;
  const panel = i.panelOpen && !narrow ? K.panelDefaultPx : 0;
  return i.width - appColumn - listsColumn - panel;
}

export function layoutFor(i: LayoutInput): Layout {
  const tier = tierOf(i.width, i.platform);
  const narrow = tier === 'tablet';
  const drawer = narrow && i.navDrawer;
  const belowPanelWidth = i.panelOpen && i.width < K.panelCollapseNavBelowPx;
  const railAuto = belowPanelWidth && !narrow;
  const navRail = narrow ? !i.navDrawer : belowPanelWidth || i.collapsed;
  const listPageWidth = listPageWidthOf(i);
  return {
    tier, narrow, drawer, railAuto,
    appRail: (i.collapsed || narrow || railAuto) && !drawer,
    navRail,
    navToggle: railAuto && !i.collapsed ? null : narrow ? 'navDrawer' : 'toggleRail',
    panelOverlay: narrow && i.panelOpen,
    listPageWidth,
    toolsInMore: i.panelOpen || i.width < TOOLS_IN_MORE_BELOW_PX,
    sortTight: listPageWidth < SORT_TIGHT_BELOW_PX,
  };
}

export type NavLayout = { readonly narrowNav: boolean; readonly autoRail: boolean; readonly rail: boolean };

/** The navigation sidebar's rail state. */
export function navLayoutOf(width: number, railPref: boolean, panelOpen: boolean, drawer: boolean): NavLayout {
  const narrowNav = width < K.breakpoints.desktop;
  const autoRail = !narrowNav && panelOpen && width < K.panelCollapseNavBelowPx && !railPref;
  return { narrowNav, autoRail, rail: narrowNav ? !drawer : railPref || autoRail };
}

/** "harness" has no layout of its own; anything unknown lays out as a phone. */
export function layoutPlatformOf(kind: string): LayoutPlatform | null {
  if (kind === 'harness') return null;
  return kind === 'desktop' || kind === 'web' ? kind : 'phone';
}

export const isWideSurface = (platform: string): boolean => platform === 'web' || platform === 'desktop' || platform === 'harness';

export const wideOnly = <T,>(platform: string, value: T): T | null => (isWideSurface(platform) ? value : null);

export type ModePrefs = { readonly mode: 'light' | 'dark' | 'system'; readonly darkOnly: boolean };

/** The mode the window shows: a dark-only theme wins, then the system's scheme for "system". */
export function effectiveMode(prefs: ModePrefs, systemScheme: () => 'light' | 'dark'): 'light' | 'dark' {
  if (prefs.darkOnly) return 'dark';
  return prefs.mode === 'system' ? systemScheme() : prefs.mode;
}
