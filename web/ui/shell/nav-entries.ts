// The navigation sidebar's entries and groups, from the router's destinations.
import type { Destination } from '../../app/routing/route-table';

export type NavAct = 'go' | 'openWindow' | 'openShortcuts';
export type NavEntry = { readonly destination: Destination; readonly shortcut: string; readonly act: NavAct };

export function navEntryOf(destination: Destination): NavEntry {
  const shortcut = destination.goLetter ? `G then ${destination.goLetter}`
    : destination.ctrlKey === ',' ? 'Mod+,'
    : destination.key ?? '';
  const act: NavAct = destination.host === 'window' ? 'openWindow' : destination.host === 'dialog' ? 'openShortcuts' : 'go';
  return { destination, shortcut, act };
}

export type NavGroup = { readonly id: 'views' | 'tools' | 'windows'; readonly labelKey: string; readonly entries: readonly NavEntry[] };

export function navGroupsOf(destinations: readonly Destination[], desktop: boolean): { groups: NavGroup[]; footer: NavEntry[] } {
  const ids: NavGroup['id'][] = desktop ? ['views', 'tools', 'windows'] : ['views', 'tools'];
  const groups = ids.map((id) => ({
    id, labelKey: `nav.${id}`, entries: destinations.filter((d) => d.group === id).map(navEntryOf),
  })).filter((g) => g.entries.length > 0);
  return { groups, footer: destinations.filter((d) => d.group === 'footer').map(navEntryOf) };
}

/** The entry that holds the tab stop: the current view's, else the workspace's. */
export function navTabStop(entries: readonly NavEntry[], currentView: string): string {
  return entries.some((e) => e.destination.id === currentView) ? currentView : 'workspace';
}
