// The row shortcuts of the date and priority views on the window's keyboard
// dispatcher: each finds the task under the focus and asks the view to act.
import { useEffect, useRef, type RefObject } from 'react';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';

export type RowShortcutHandlers = {
  readonly addTask?: () => void;
  readonly done: (id: string) => void;
  readonly timer: (id: string) => void;
  readonly rename: (id: string) => void;
  readonly moveTo: (id: string) => void;
  readonly delete: (id: string) => void;
  readonly contextMenu: (id: string) => void;
};

/** The task under an element: a row, card, bar or marker, never inside a side panel, popover or dialog. */
export function taskIdAt(root: HTMLElement | null, target: EventTarget | null): string | null {
  if (!root || !(target instanceof Element) || !root.contains(target)) return null;
  if (target.closest('[role="dialog"], .popover, .side-panel')) return null;
  const el = target.closest<HTMLElement>('[data-task-id], [id^="bar-"], [id^="ms-"]');
  if (!el) return null;
  return el.dataset.taskId ?? el.id.replace(/^(bar|ms)-/, '');
}

/** Binds the shortcuts; returns the function that unbinds them. */
export function bindRowShortcuts(dispatcher: Dispatcher, root: () => HTMLElement | null, handlers: () => RowShortcutHandlers): () => void {
  const binds: readonly (readonly [string, (h: RowShortcutHandlers, id: string) => void])[] = [
    ['keys.done', (h, id) => h.done(id)],
    ['keys.timer', (h, id) => h.timer(id)],
    ['keys.rename', (h, id) => h.rename(id)],
    ['keys.moveTo', (h, id) => h.moveTo(id)],
    ['keys.delete', (h, id) => h.delete(id)],
    ['row.contextMenu', (h, id) => h.contextMenu(id)],
  ];
  const offs = binds.map(([binding, run]) => dispatcher.on(binding, (e) => {
    const id = taskIdAt(root(), e.target);
    if (id === null) return false;
    run(handlers(), id);
    return true;
  }));
  offs.push(dispatcher.on('keys.addTask', (e) => {
    const add = handlers().addTask;
    const el = root();
    if (!add || !el || !(e.target instanceof Node) || !el.contains(e.target)) return false;
    add();
    return true;
  }));
  return () => offs.forEach((off) => off());
}

/** `bindRowShortcuts` for the life of a component. */
export function useRowShortcuts(dispatcher: Dispatcher | null, root: RefObject<HTMLElement | null>, handlers: RowShortcutHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => (dispatcher ? bindRowShortcuts(dispatcher, () => root.current, () => latest.current) : undefined), [dispatcher, root]);
}
