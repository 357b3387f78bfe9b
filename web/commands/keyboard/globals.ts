// The window-wide shortcuts wired to the app's actions.
import type { Dispatcher } from './dispatcher';
import type { GoView } from './shortcut-table';

export type GlobalActions = {
  readonly openSearch?: () => unknown;
  readonly openSettings?: () => unknown;
  readonly toggleMode?: () => unknown;
  readonly openShortcuts?: () => unknown;
  readonly back?: () => unknown;
  readonly forward?: () => unknown;
  readonly undo?: () => unknown;
  readonly cycleRegion?: (direction: 1 | -1) => unknown;
  readonly goView?: (view: GoView) => unknown;
};

// An action that answers nothing counts as having taken the key.
const took = (answer: unknown): boolean => answer !== false;

export function bindGlobals(dispatcher: Dispatcher, actions: GlobalActions): () => void {
  const offs: (() => void)[] = [];
  const simple: readonly [string, (() => unknown) | undefined][] = [
    ['keys.search', actions.openSearch], ['keys.settings', actions.openSettings], ['keys.mode', actions.toggleMode],
    ['keys.help', actions.openShortcuts], ['keys.undo', actions.undo],
  ];
  for (const [id, action] of simple) if (action) offs.push(dispatcher.on(id, () => took(action())));
  const { back, forward, cycleRegion, goView } = actions;
  if (back || forward) {
    offs.push(dispatcher.on('keys.back', ({ trigger }) => {
      const action = trigger.text === 'Alt+→' ? forward : back;
      return action ? took(action()) : false;
    }));
  }
  if (cycleRegion) offs.push(dispatcher.on('keys.regions', ({ event }) => took(cycleRegion(event.shiftKey ? -1 : 1))));
  if (goView) {
    const toView = ({ arg }: { arg: number | string }) => typeof arg === 'string' && took(goView(arg as GoView));
    offs.push(dispatcher.on('keys.goView', toView), dispatcher.on('keys.goViewNum', toView));
  }
  return () => offs.forEach((off) => off());
}
