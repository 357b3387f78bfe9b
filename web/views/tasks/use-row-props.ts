// Props of a tree's rows that stay the same objects while a row's own facts
// stay the same, so a memoised row renders only when it changed: a window
// move renders the rows entering it and no other.
import { useLayoutEffect, useMemo, useRef } from 'react';
import type { ListTreeRow } from '../list/list-tree';
import type { RowDrag, TaskRowHandlers, TaskRowState } from './TaskRow';

type TreeHandlers = {
  readonly on: TaskRowHandlers;
  readonly activeId: string | null;
  readonly onActive: (id: string) => void;
};

/** One handlers object for the tree's life; each call reaches the latest handlers. */
export function useStableRowHandlers(current: TreeHandlers): TaskRowHandlers {
  const latest = useRef(current);
  latest.current = current;
  return useMemo<TaskRowHandlers>(() => {
    const on = () => latest.current.on;
    return {
      onOpen: (id) => on().onOpen(id),
      onToggleDone: (id) => on().onToggleDone(id),
      onToggleExpanded: (id) => on().onToggleExpanded(id),
      onMenu: (id, point) => on().onMenu(id, point),
      onRename: (id, title) => on().onRename(id, title),
      onCancelRename: (id) => on().onCancelRename(id),
      onStopTimer: (id) => on().onStopTimer?.(id),
      onPick: (id, extend) => on().onPick?.(id, extend),
      onFocusRow: (id) => {
        const { activeId, onActive } = latest.current;
        if (id !== activeId) onActive(id);
        on().onFocusRow?.(id);
      },
    };
  }, []);
}

const sameFlat = (a: object | null | undefined, b: object | null | undefined): boolean => {
  if (a === b) return true;
  if (!a || !b) return false;
  const ak = Object.keys(a) as (keyof typeof a)[];
  return ak.length === Object.keys(b).length && ak.every((k) => Object.is(a[k], b[k]));
};

/** Row states equal field by field, the position and bulk mark included. */
export function sameRowState(a: TaskRowState, b: TaskRowState): boolean {
  const { position: ap, bulk: ab, ...ar } = a;
  const { position: bp, bulk: bb, ...br } = b;
  return sameFlat(ap, bp) && sameFlat(ab, bb) && sameFlat(ar, br);
}

type DragOf = (row: ListTreeRow) => RowDrag | null;
type KeptDrag = { readonly row: ListTreeRow; readonly dragOf: DragOf; readonly drag: RowDrag | null };

export type RowPropsCache = {
  /** The row's state, the last one handed out while it is equal. */
  readonly state: (id: string, fresh: TaskRowState) => TaskRowState;
  /** The row's drag wiring, the last one handed out while neither the row nor the view's drag changed. */
  readonly drag: (row: ListTreeRow, dragOf: DragOf | undefined) => RowDrag | null;
};

/** Per-row props reused across renders; entries of rows no longer rendered are dropped after each render. */
export function useRowPropsCache(): RowPropsCache {
  const states = useRef(new Map<string, TaskRowState>());
  const drags = useRef(new Map<string, KeptDrag>());
  const seen = useRef(new Set<string>());
  seen.current = new Set();
  useLayoutEffect(() => {
    for (const map of [states.current, drags.current]) {
      for (const id of map.keys()) if (!seen.current.has(id)) map.delete(id);
    }
  });
  return {
    state: (id, fresh) => {
      seen.current.add(id);
      const before = states.current.get(id);
      if (before && sameRowState(before, fresh)) return before;
      states.current.set(id, fresh);
      return fresh;
    },
    drag: (row, dragOf) => {
      const id = row.task.id;
      seen.current.add(id);
      if (!dragOf) return null;
      const before = drags.current.get(id);
      if (before && before.row === row && before.dragOf === dragOf) return before.drag;
      const drag = dragOf(row);
      drags.current.set(id, { row, dragOf, drag });
      return drag;
    },
  };
}
