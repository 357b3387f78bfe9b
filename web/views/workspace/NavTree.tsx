// A sidebar section's tree and its keys on a focused row: the arrows, Home
// and End move the one tab stop, Enter opens, Alt with an arrow moves the
// entry, F2 renames, Delete deletes and Shift+F10 opens the row's menu.
import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { focusTarget, navTreeKey } from './nav-tree-keys';
import { navRowIn } from './NavRow';
import type { WorkspaceApp } from './workspace-app';

/** What a row's keys do; `fixed` rows (the "All" rows) only take focus and open. */
export type NavTreeActions = {
  readonly fixed?: (id: string) => boolean;
  readonly activate: (id: string) => void;
  readonly move: (id: string, direction: 'up' | 'down') => void;
  readonly rename: (id: string) => void;
  readonly remove: (id: string) => void;
  readonly menu: (id: string) => void;
};

export type NavTreeProps = {
  readonly app: Pick<WorkspaceApp, 'ui'>;
  readonly labelledBy: string;
  /** Row ids in the order they are drawn. */
  readonly ids: readonly string[];
  readonly on: NavTreeActions;
  readonly children: ReactNode;
};

export function NavTree({ app, labelledBy, ids, on, children }: NavTreeProps) {
  const root = useRef<HTMLDivElement>(null);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // Only the row itself: a rename field or a button inside keeps its keys.
    const row = e.target as HTMLElement;
    const id = row.getAttribute('role') === 'treeitem' ? row.dataset.navId : undefined;
    if (id === undefined) return;
    const key = navTreeKey(e);
    if (key === null) return;
    e.preventDefault();
    e.stopPropagation();
    if (key.kind === 'focus') {
      const to = ids[focusTarget(ids.indexOf(id), ids.length, key.to)];
      if (to !== undefined) {
        navRowIn(root.current, to)?.focus();
        app.ui.patch({ navFocus: to });
      }
      return;
    }
    if (key.kind === 'activate') return on.activate(id);
    if (on.fixed?.(id)) return;
    switch (key.kind) {
      case 'move': return on.move(id, key.direction);
      case 'rename': return on.rename(id);
      case 'delete': return on.remove(id);
      case 'menu': return on.menu(id);
    }
  };
  return (
    <div ref={root} role="tree" aria-labelledby={labelledBy} onKeyDown={onKeyDown}>
      {children}
    </div>
  );
}
