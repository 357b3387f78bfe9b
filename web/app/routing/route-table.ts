// The destinations the navigation shows, in the order it shows them.
import type { View } from './route';

export type Destination = {
  readonly id: string;
  readonly group: 'views' | 'tools' | 'windows' | 'footer';
  readonly nameKey: string;
  readonly shortKey: string;
  readonly iconKey: string;
  readonly trailingIconKey?: string;
  readonly goLetter?: string;
  readonly ctrlKey?: string;
  readonly key?: string;
  readonly platforms: 'all' | 'desktop';
  readonly host: 'view' | 'panel' | 'window' | 'dialog';
  readonly view?: View;
};

const view = (id: Exclude<View, 'join' | 'task' | 'notFound'>, goLetter: string, ctrlKey: string, shortKey = `nav.${id}`) =>
  ({ id, group: 'views', nameKey: `nav.${id}`, shortKey, iconKey: `nav.${id}`, goLetter, ctrlKey, platforms: 'all', host: 'view', view: id }) as const;

export const routeTable: readonly Destination[] = Object.freeze(
  [
    view('workspace', 'W', '1', 'nav.workspaceShort'),
    view('upcoming', 'U', '2'),
    view('calendar', 'C', '3'),
    view('board', 'B', '4'),
    view('timeline', 'T', '5', 'nav.timelineShort'),
    view('matrix', 'P', '6', 'nav.matrixShort'),
    view('dashboard', 'D', '7', 'nav.dashboardShort'),
    view('activity', 'A', '8'),
    { id: 'summary', group: 'tools', nameKey: 'nav.summary', shortKey: 'nav.summary', iconKey: 'nav.summary', platforms: 'all', host: 'panel' },
    { id: 'templates', group: 'tools', nameKey: 'nav.templates', shortKey: 'nav.templatesShort', iconKey: 'obj.template', platforms: 'all', host: 'view', view: 'templates' },
    { id: 'sharing', group: 'tools', nameKey: 'nav.sharing', shortKey: 'nav.sharing', iconKey: 'nav.sharing', platforms: 'all', host: 'view', view: 'sharing' },
    { id: 'win-compact', group: 'windows', nameKey: 'nav.compact', shortKey: 'nav.compactShort', iconKey: 'obj.compactWindow', trailingIconKey: 'act.openWindow', platforms: 'desktop', host: 'window' },
    { id: 'win-timer', group: 'windows', nameKey: 'nav.timerWindow', shortKey: 'nav.timerShort', iconKey: 'obj.timerWindow', trailingIconKey: 'act.openWindow', platforms: 'desktop', host: 'window' },
    { id: 'settings', group: 'footer', nameKey: 'nav.settings', shortKey: 'nav.settings', iconKey: 'nav.settings', ctrlKey: ',', platforms: 'all', host: 'view', view: 'settings' },
    { id: 'help', group: 'footer', nameKey: 'nav.help', shortKey: 'nav.helpShort', iconKey: 'nav.help', key: '?', platforms: 'all', host: 'dialog' },
  ].map((d) => Object.freeze(d as Destination)),
);

/** The destinations for every platform, plus the desktop-only ones when asked. */
export function routesFor(desktop: boolean): readonly Destination[] {
  return routeTable.filter((d) => d.platforms === 'all' || desktop);
}

export function destinationById(id: string): Destination {
  const found = routeTable.find((d) => d.id === id);
  if (!found) throw new Error(`unknown destination: ${id}`);
  return found;
}

export function destinationOfView(view: View): Destination | undefined {
  return routeTable.find((d) => d.host === 'view' && d.view === view);
}
