// The palette's fixed commands, in the order an empty query shows them.
import { messages } from '../../../assets/catalogue/messages';
import { routeTable } from '../../app/routing/route-table';

export type PaletteGroup =
  | 'pal.group.goTo' | 'pal.group.create' | 'pal.lists' | 'pal.group.appearance'
  | 'pal.group.windows' | 'pal.group.data' | 'pal.group.help';

export const GROUP_ORDER: readonly PaletteGroup[] = [
  'pal.group.goTo', 'pal.group.create', 'pal.lists', 'pal.group.appearance',
  'pal.group.windows', 'pal.group.data', 'pal.group.help',
];

export type PaletteCommand = {
  readonly id: string;
  readonly label: string;
  readonly name?: string;
  readonly icon?: string;
  readonly act: string;
  readonly arg?: string;
  readonly group: PaletteGroup;
  readonly keywords: readonly string[];
  readonly default: boolean;
  readonly desktop: boolean;
  readonly binding?: string;
  readonly letter?: string;
  readonly reason?: string;
};

type Row = Omit<PaletteCommand, 'keywords' | 'default' | 'desktop'> & { queryOnly?: true; desktop?: true };

const row = (id: string, act: string, group: PaletteGroup, extra: Partial<Row> = {}): Row =>
  ({ id, label: id, act, group, ...extra });

const textsOf = (key: string): string[] => {
  const entry = Object.hasOwn(messages, key) ? messages[key] : undefined;
  return entry && typeof entry[0] === 'string' && typeof entry[1] === 'string' ? [entry[0], entry[1]] : [];
};

// The views and tools of the navigation, each with its names in both languages as keywords.
const GO_TO_IDS = ['workspace', 'upcoming', 'calendar', 'board', 'timeline', 'matrix', 'dashboard', 'activity', 'summary', 'templates', 'sharing'];

function goToRows(): PaletteCommand[] {
  return GO_TO_IDS.flatMap((id) => {
    const d = routeTable.find((r) => r.id === id);
    if (!d) return [];
    return [{
      id: `go:${id}`, label: 'cmd.goTo', name: d.nameKey, icon: d.iconKey, act: 'go', arg: id, group: 'pal.group.goTo',
      keywords: textsOf(d.nameKey), default: true, desktop: false,
      ...(d.goLetter ? { binding: 'keys.goView', letter: d.goLetter } : {}),
    } satisfies PaletteCommand];
  });
}

const finish = ({ queryOnly, desktop, ...rest }: Row): PaletteCommand =>
  ({ ...rest, keywords: textsOf(rest.label), default: queryOnly !== true, desktop: desktop === true });

export function fixedCommands(): PaletteCommand[] {
  const q = { queryOnly: true as const };
  return [
    finish(row('win.sticky.showNext', 'showNextTask', 'pal.group.windows', { ...q, desktop: true })),
    finish(row('cmd.addTask', 'quickCapture', 'pal.group.create', { binding: 'keys.addTask' })),
    finish(row('cmd.newList', 'palNewList', 'pal.group.create')),
    finish(row('cmd.newProject', 'palNewProject', 'pal.group.create')),
    finish(row('cmd.planWithAi', 'planWithAi', 'pal.group.create')),
    ...goToRows(),
    finish(row('cmd.openSettings', 'go', 'pal.group.goTo', { arg: 'settings', binding: 'keys.settings' })),
    finish(row('cmd.switchTheme', 'palThemes', 'pal.group.appearance')),
    finish(row('cmd.toggleDark', 'toggleMode', 'pal.group.appearance', { binding: 'keys.mode' })),
    finish(row('cmd.shortcuts', 'openShortcuts', 'pal.group.help', { binding: 'keys.help' })),
    finish(row('cmd.syncNow', 'syncNow', 'pal.group.data')),
    finish(row('cmd.compact', 'openWindow', 'pal.group.windows', { arg: 'compact', desktop: true })),
    finish(row('cmd.timerWindow', 'openWindow', 'pal.group.windows', { arg: 'timer', desktop: true })),
    finish(row('pal.cmd.newSmartList', 'newSmartList', 'pal.group.create', q)),
    finish(row('pal.cmd.changeAccent', 'palAccents', 'pal.group.appearance', q)),
    finish(row('pal.cmd.switchToAr', 'setLanguage', 'pal.group.appearance', { ...q, arg: 'ar' })),
    finish(row('pal.cmd.switchToEn', 'setLanguage', 'pal.group.appearance', { ...q, arg: 'en' })),
    finish(row('pal.cmd.back', 'back', 'pal.group.goTo', { ...q, binding: 'keys.back' })),
    finish(row('onb.next.tour', 'tour', 'pal.group.help')),
    finish(row('onb.tips.thisPage', 'pageTips', 'pal.group.help')),
    finish(row('onb.next.show', 'nextSteps', 'pal.group.help', q)),
    finish(row('pal.cmd.allLists', 'allLists', 'pal.group.goTo', { ...q, label: 'ws.allLists' })),
    finish(row('pal.cmd.showAllProjects', 'showAllProjects', 'pal.lists', { ...q, label: 'scope.showAll' })),
    finish(row('pal.cmd.lockNow', 'lockNow', 'pal.group.data', { ...q, label: 'pin.lockNow' })),
    finish(row('pal.cmd.signOut', 'signOut', 'pal.group.data', { ...q, label: 'acct.signOut' })),
  ];
}
