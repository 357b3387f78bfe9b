// The task menu every view and list opens on a task: its entries, their key
// hints, and why an entry is disabled.
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';

export type TaskMenuAction =
  | 'openTask' | 'openTaskWindow' | 'copyLink' | 'rename' | 'toggleDone' | 'startTimer' | 'stopTimer'
  | 'moveDialog' | 'listsPicker' | 'moveUp' | 'moveDown' | 'indent' | 'outdent' | 'duplicate' | 'saveTemplate' | 'deleteTask'
  | 'moveSubmenu' | 'stickTask';

export type TaskMenuFacts = {
  readonly id: string;
  readonly readonly: boolean;
  /** Task windows can be opened here. */
  readonly windows: boolean;
  readonly done: boolean;
  readonly timerRunning: boolean;
  readonly topLevel: boolean;
  /** The list is sorted by a field. */
  readonly sorted: boolean;
  /** The view has no manual order at all. */
  readonly unordered: boolean;
  readonly first: boolean;
  readonly last: boolean;
};

const SEP = '-' as const;

const entry = (act: TaskMenuAction, label: string, id: string, extra: Partial<MenuItem> = {}): MenuItem => ({ label, act, arg: id, ...extra });

function orderReason(f: TaskMenuFacts): string | null {
  if (f.unordered) return 'view.noManualOrder';
  if (f.sorted) return 'ws.sortedNoDrag';
  return null;
}

function orderEntries(f: TaskMenuFacts): MenuItem[] {
  const all = orderReason(f);
  const off = (reason: string | null): Partial<MenuItem> => (reason === null ? {} : { disabled: true, reason });
  return [
    entry('moveUp', 'task.moveUp', f.id, { hint: 'Alt+↑', ...off(all ?? (f.first ? 'ws.alreadyFirst' : null)) }),
    entry('moveDown', 'task.moveDown', f.id, { hint: 'Alt+↓', ...off(all ?? (f.last ? 'ws.alreadyLast' : null)) }),
    entry('indent', 'task.indent', f.id, { hint: 'Mod+]', ...off(all) }),
    // A top-level task has no level to move out of; the entry says nothing more.
    entry('outdent', 'task.outdent', f.id, { hint: 'Mod+[', ...(all !== null ? off(all) : f.topLevel ? { disabled: true } : {}) }),
  ];
}

/** The entries of a task's menu, in order; read-only tasks get only open, window and link. */
export function taskMenuItems(f: TaskMenuFacts): MenuEntry[] {
  const windowEntry = f.windows ? [entry('openTaskWindow', 'editor.openWindow', f.id)] : [];
  if (f.readonly) return [entry('openTask', 'common.open', f.id, { hint: 'Enter' }), ...windowEntry, entry('copyLink', 'task.copyLink', f.id)];
  const inherits: Partial<MenuItem> = f.topLevel ? {} : { disabled: true, reason: 'task.inheritsLists' };
  return [
    entry('openTask', 'common.open', f.id, { hint: 'Enter' }),
    entry('rename', 'common.rename', f.id, { hint: 'F2' }),
    entry('toggleDone', f.done ? 'task.reopen' : 'task.markDone', f.id, { hint: 'X', singleKey: true }),
    f.timerRunning
      ? entry('stopTimer', 'timer.stop', f.id, { hint: 'S', singleKey: true })
      : entry('startTimer', 'timer.start', f.id, { hint: 'S', singleKey: true }),
    SEP,
    entry('moveDialog', 'task.moveTo', f.id, { hint: 'Mod+Shift+M', ...inherits }),
    entry('listsPicker', 'task.addToLists', f.id, inherits),
    ...orderEntries(f),
    SEP,
    entry('duplicate', 'task.duplicate', f.id, { hint: 'Mod+D' }),
    entry('saveTemplate', 'task.saveTemplate', f.id),
    ...windowEntry,
    entry('copyLink', 'task.copyLink', f.id),
    SEP,
    entry('deleteTask', 'task.delete', f.id, { hint: 'Del', danger: true }),
  ];
}

export type ViewMenuOptions = {
  /** The label of the entry that opens the view's move submenu, or null for views without one. */
  readonly moveLabel: string | null;
  /** Sticky windows can be opened here. */
  readonly sticky: boolean;
  readonly extra?: readonly MenuEntry[];
};

/**
 * The task menu of a date or priority view: no manual order, the view's move
 * submenu after "Move to", and its own entries and the sticky entry before delete.
 */
export function viewTaskMenuItems(f: Omit<TaskMenuFacts, 'unordered'>, o: ViewMenuOptions): MenuEntry[] {
  const base = taskMenuItems({ ...f, unordered: true });
  if (f.readonly) return base;
  const out: MenuEntry[] = [];
  const own = [...(o.extra ?? []), ...(o.sticky ? [entry('stickTask', 'win.sticky.stickTask', f.id)] : [])];
  for (const e of base) {
    const act = typeof e === 'object' && 'act' in e ? e.act : null;
    if (act === 'deleteTask' && own.length > 0) out.push(...own, SEP);
    out.push(e);
    if (act === 'moveDialog' && o.moveLabel !== null) out.push(entry('moveSubmenu', o.moveLabel, f.id, { sub: true }));
  }
  return out;
}

/** The entries of `items` for `acts`, in that order; "-" stands for a separator, dropped at either end. */
export function pickMenuActs(items: readonly MenuEntry[], acts: readonly (TaskMenuAction | typeof SEP)[]): MenuEntry[] {
  const byAct = new Map<string, MenuEntry>();
  for (const e of items) if (typeof e === 'object' && 'act' in e && typeof e.act === 'string') byAct.set(e.act, e);
  const out: MenuEntry[] = [];
  for (const act of acts) {
    if (act === SEP) {
      if (out.length > 0 && out[out.length - 1] !== SEP) out.push(SEP);
      continue;
    }
    const found = byAct.get(act);
    if (found !== undefined) out.push(found);
  }
  if (out[out.length - 1] === SEP) out.pop();
  return out;
}
