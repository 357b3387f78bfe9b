// The window's row shortcuts bound for one list body: each finds the task row
// under the focus inside the body and asks the body to act on it.
import { useEffect, useRef, type RefObject } from 'react';
import type { Dispatcher, ShortcutEvent } from '../../commands/keyboard/dispatcher';

export type RowKeyHandlers = {
  readonly addTask?: () => void;
  readonly done: (id: string) => void;
  readonly rename: (id: string) => void;
  readonly moveTo: (id: string) => void;
  readonly reorder: (id: string, direction: 'up' | 'down') => void;
  /** out: move a level out; else indent under the sibling above. */
  readonly nest: (id: string, out: boolean) => void;
  readonly duplicate: (id: string) => void;
  readonly delete: (id: string) => void;
  readonly timer: (id: string) => void;
  readonly selectAll?: () => boolean;
};

/** The task id of the row holding the focus inside `root`, not inside a panel, popover or dialog within it. */
export function focusedRowId(root: HTMLElement | null, target: EventTarget | null): string | null {
  if (!root || !(target instanceof Element) || !root.contains(target)) return null;
  // Only layers inside the root hide its rows: a root may itself sit in a side panel.
  const layer = target.closest('[role="dialog"], .popover, .side-panel');
  if (layer && root.contains(layer)) return null;
  return target.closest<HTMLElement>('[data-task-id]')?.dataset.taskId ?? null;
}

type Bind = readonly [string, (id: string, e: ShortcutEvent) => void];

export function useRowKeys(dispatcher: Dispatcher | null, root: RefObject<HTMLElement | null>, handlers: RowKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    if (!dispatcher) return undefined;
    const h = () => latest.current;
    const rowBinds: readonly Bind[] = [
      ['keys.done', (id) => h().done(id)],
      ['keys.rename', (id) => h().rename(id)],
      ['keys.moveTo', (id) => h().moveTo(id)],
      ['keys.reorder', (id, e) => h().reorder(id, e.arg === 0 ? 'up' : 'down')],
      ['keys.nest', (id, e) => h().nest(id, e.arg === 1)],
      ['keys.duplicate', (id) => h().duplicate(id)],
      ['keys.delete', (id) => h().delete(id)],
      ['keys.timer', (id) => h().timer(id)],
    ];
    const offs = rowBinds.map(([binding, run]) => dispatcher.on(binding, (e) => {
      const id = focusedRowId(root.current, e.target);
      if (id === null) return false;
      run(id, e);
      return true;
    }));
    offs.push(dispatcher.on('keys.addTask', (e) => {
      const add = h().addTask;
      if (!add || !(e.target instanceof Node) || !root.current?.contains(e.target)) return false;
      add();
      return true;
    }));
    offs.push(dispatcher.on('row.selectAll', (e) => focusedRowId(root.current, e.target) !== null && (h().selectAll?.() ?? false)));
    return () => offs.forEach((off) => off());
  }, [dispatcher, root]);
}
