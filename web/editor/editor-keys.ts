// The open editor's keyboard: its own dispatcher over the window's shortcut
// table, closing on Escape, moving between tasks, and the task's own keys.
import { useEffect, useRef, type RefObject } from 'react';
import type { AppContainer } from '../app/app';
import type { Dispatcher, ShortcutEvent } from '../commands/keyboard/dispatcher';
import { isTextField } from '../commands/keyboard/key-target';
import { shortcutHelp, type ShortcutTable } from '../commands/keyboard/shortcut-table';
import { overlayStack } from '../ui/overlay/overlay-stack';

export type EditorKeyHandlers = {
  readonly readonly: boolean;
  /** Escape closes through this in the main window only. */
  readonly close?: () => void;
  readonly prev: () => void;
  readonly next: () => void;
  readonly duplicate: () => void;
  readonly moveTo: () => void;
};

export type KeysApp = Pick<AppContainer, 'keyboard' | 'settings' | 'undo'>;

const tables = new WeakMap<object, ShortcutTable>();

/** The window's table with the editor's rows first, so Alt+↑ means the previous task here, not a reorder. Built once per app. */
function editorTable(app: KeysApp): ShortcutTable {
  let table = tables.get(app);
  if (!table) {
    const editor = shortcutHelp.filter((g) => g.title === 'keys.g.editor');
    table = app.keyboard.createTable([...editor, ...shortcutHelp.filter((g) => g.title !== 'keys.g.editor')]);
    tables.set(app, table);
  }
  return table;
}

const inside = (container: RefObject<HTMLElement | null>, e: ShortcutEvent) =>
  e.target instanceof Node && container.current?.contains(e.target) === true;

/** F2, Ctrl+D and Ctrl+Shift+M for an editable task, from inside the editor (the last two not from text fields). */
export function useEditorTaskKeys(
  dispatcher: Dispatcher | null,
  container: RefObject<HTMLElement | null>,
  title: RefObject<HTMLTextAreaElement | null>,
  handlers: { readonly readonly: boolean; readonly duplicate: () => void; readonly moveTo: () => void },
): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    if (!dispatcher) return undefined;
    const editable = (e: ShortcutEvent) => !latest.current.readonly && inside(container, e);
    const offs = [
      dispatcher.on('keys.rename', (e) => {
        if (!editable(e) || !title.current) return false;
        title.current.focus();
        title.current.select();
        return true;
      }),
      dispatcher.on('keys.duplicate', (e) => editable(e) && !isTextField(e.target) && (latest.current.duplicate(), true)),
      dispatcher.on('keys.moveTo', (e) => editable(e) && !isTextField(e.target) && (latest.current.moveTo(), true)),
    ];
    return () => offs.forEach((off) => off());
  }, [dispatcher, container, title]);
}

/** The editor's own dispatcher, attached to the document while the editor is open. */
export function useEditorKeys(
  app: KeysApp,
  container: RefObject<HTMLElement | null>,
  title: RefObject<HTMLTextAreaElement | null>,
  handlers: EditorKeyHandlers,
): Dispatcher {
  const latest = useRef(handlers);
  latest.current = handlers;
  const dispatcher = useRef<Dispatcher | null>(null);
  dispatcher.current ??= app.keyboard.createDispatcher({
    table: editorTable(app),
    layers: overlayStack,
    singleKeys: () => app.settings.get().singleKey !== false,
  });
  const d = dispatcher.current;
  useEffect(() => {
    const offs = [
      d.on('keys.undo', (e) => app.undo.handleKey(e.event)),
      d.on('keys.prevNext', (e) => {
        if (!inside(container, e)) return false;
        if (e.arg === 0) latest.current.prev();
        else latest.current.next();
        return true;
      }),
      d.setEscape({
        closePanel: () => {
          const close = latest.current.close;
          if (!close) return false;
          close();
          return true;
        },
      }),
      d.attach(document),
    ];
    return () => offs.forEach((off) => off());
  }, [app, d, container]);
  useEditorTaskKeys(d, container, title, {
    readonly: handlers.readonly,
    duplicate: () => latest.current.duplicate(),
    moveTo: () => latest.current.moveTo(),
  });
  return d;
}
