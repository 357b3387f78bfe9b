import { describe, expect, it } from 'vitest';
import { routesFor } from '../../app/routing/route-table';
import { effectiveMode, layoutFor, layoutPlatformOf, navLayoutOf, type LayoutInput } from './layout-rules';
import { navEntryOf, navGroupsOf, navTabStop } from './nav-entries';

const at = (over: Partial<LayoutInput>): LayoutInput =>
  ({ width: 1440, platform: 'desktop', collapsed: false, navDrawer: false, panelOpen: false, ...over });

describe('layoutFor', () => {
  it.each([
    ['1440, closed panel, expanded', at({}), { navRail: false, railAuto: false, navToggle: 'toggleRail', listPageWidth: 936, toolsInMore: true }],
    ['1300 with a panel: automatic rail, no toggle', at({ width: 1300, panelOpen: true }), { navRail: true, railAuto: true, appRail: true, navToggle: null, listPageWidth: 1300 - 80 - 272 - 440 }],
    ['1500 with a panel stays expanded', at({ width: 1500, panelOpen: true }), { navRail: false, railAuto: false, appRail: false }],
    ['collapsed by preference', at({ collapsed: true }), { navRail: true, appRail: true, listPageWidth: 1440 - 80 - 272 }],
    ['1300 collapsed with a panel keeps its toggle', at({ width: 1300, panelOpen: true, collapsed: true }), { navToggle: 'toggleRail' }],
    ['web tablet with the drawer open', at({ width: 1000, platform: 'web', navDrawer: true, panelOpen: true }), { tier: 'tablet', drawer: true, appRail: false, navRail: false, navToggle: 'navDrawer', panelOverlay: true, listPageWidth: 1000 - 80 - 240 }],
    ['1700 wide: tools out of More, sort not tight', at({ width: 1700 }), { toolsInMore: false, sortTight: false }],
    ['1300 with a panel: the list is tight', at({ width: 1300, panelOpen: true }), { sortTight: true }],
  ] as const)('%s', (_name, input, expected) => expect(layoutFor(input)).toMatchObject(expected));
});

describe('navLayoutOf', () => {
  it.each([
    [1300, false, true, false, { narrowNav: false, autoRail: true, rail: true }],
    [1500, false, true, false, { narrowNav: false, autoRail: false, rail: false }],
    [1300, true, true, false, { autoRail: false, rail: true }],
    [1000, false, false, false, { narrowNav: true, rail: true }],
    [1000, false, false, true, { narrowNav: true, rail: false }],
  ] as const)('%i px, rail %s, panel %s, drawer %s', (w, pref, panel, drawer, expected) =>
    expect(navLayoutOf(w, pref, panel, drawer)).toMatchObject(expected));
});

describe('navigation entries', () => {
  const desk = routesFor(true);
  it('gives shortcuts and acts by destination', () => {
    const by = (id: string) => {
      const d = desk.find((x) => x.id === id);
      if (!d) throw new Error(id);
      return navEntryOf(d);
    };
    expect([by('board').shortcut, by('settings').shortcut, by('help').shortcut]).toEqual(['G then B', 'Mod+,', '?']);
    expect([by('board').act, by('win-timer').act, by('help').act]).toEqual(['go', 'openWindow', 'openShortcuts']);
  });

  it('groups windows only on the desktop and keeps the tab stop on the workspace off the navigation', () => {
    expect(navGroupsOf(desk, true).groups.map((g) => g.id)).toEqual(['views', 'tools', 'windows']);
    expect(navGroupsOf(routesFor(false), false).groups.map((g) => g.id)).toEqual(['views', 'tools']);
    const entries = navGroupsOf(desk, true).groups.flatMap((g) => g.entries);
    expect([navTabStop(entries, 'board'), navTabStop(entries, 'settings')]).toEqual(['board', 'workspace']);
  });
});

describe('small helpers', () => {
  it('picks the effective mode and layout platform', () => {
    expect(effectiveMode({ mode: 'light', darkOnly: true }, () => 'light')).toBe('dark');
    expect(effectiveMode({ mode: 'system', darkOnly: false }, () => 'dark')).toBe('dark');
    expect(effectiveMode({ mode: 'light', darkOnly: false }, () => 'dark')).toBe('light');
    expect(['harness', 'desktop', 'web', 'tv'].map(layoutPlatformOf)).toEqual([null, 'desktop', 'web', 'phone']);
  });
});
