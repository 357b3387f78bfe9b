// A tree of task rows with one tab stop: arrows, Home and End move the
// active row, the side arrows fold, Enter opens, Space picks, Shift+F10 opens the menu.
import { useEffect, useMemo, useRef, type KeyboardEvent } from 'react';
import { useDirection } from '../../ui/overlay/direction';
import { usePendingFocus } from '../../ui/virtual/use-pending-focus';
import { WindowedRows } from '../../ui/virtual/WindowedRows';
import { navKeyOf } from '../../ui/interaction/nav-keys';
import type { ListTreeRow } from '../list/list-tree';
import { rowElementId, TaskRow, type RowDrag, type TaskRowHandlers, type TaskRowState } from './TaskRow';
import { setPositions, survivorOf, treeStep, type NavRow } from './tree-nav';
import { useRowPropsCache, useStableRowHandlers } from './use-row-props';
import { useTaskRowWindow } from './use-task-row-window';

export type TaskTreeProps = {
  readonly rows: readonly ListTreeRow[];
  /** Already translated. */
  readonly label: string;
  readonly activeId: string | null;
  readonly onActive: (id: string) => void;
  readonly multiselect?: boolean;
  readonly flat?: boolean;
  /** The view's per-row states beyond depth, position and the tab stop. */
  readonly rowState?: (row: ListTreeRow) => Partial<TaskRowState>;
  readonly on: TaskRowHandlers;
  readonly drag?: (row: ListTreeRow) => RowDrag | null;
  readonly anchorId?: string;
  /** Parents of tasks no longer shown, to find the nearest one still shown. */
  readonly parentOf?: (id: string) => string | null;
  /** Long trees render only the rows in view; "section" when the tree is one part of a longer page. */
  readonly windowed?: 'list' | 'section';
  /**
   * Rows a windowed tree keeps rendered besides the focused one (selected,
   * renamed, with its menu open, dragged, just added). Without it the tree
   * asks `rowState` of every row to find them.
   */
  readonly keep?: readonly (string | null | undefined)[];
};

const isKept = (s: Partial<TaskRowState> | undefined): boolean =>
  s !== undefined && (s.selected === true || s.renaming === true || s.menuOpen === true || s.dragging === true || s.justAdded === true);

/** The rows to keep rendered, walked for only when the tree is windowed and its view names none. */
function useKeptRows(props: TaskTreeProps): readonly (string | null | undefined)[] {
  const { rows, rowState, keep, windowed } = props;
  return useMemo(() => {
    if (windowed === undefined) return [];
    if (keep !== undefined) return keep;
    return rows.filter((row) => isKept(rowState?.(row))).map((r) => r.task.id);
  }, [rows, rowState, keep, windowed]);
}

const navRowOf = (r: ListTreeRow): NavRow => ({ id: r.task.id, depth: r.depth, parentId: r.parentId, expanded: r.expanded, hasChildren: r.task.hasChildren });

export function focusTaskRow(id: string, doc: Document = document): boolean {
  const el = doc.getElementById(rowElementId(id));
  if (!el) return false;
  el.focus({ preventScroll: false });
  return true;
}

function useActiveSurvives(props: TaskTreeProps, navRows: readonly NavRow[]) {
  const { activeId, onActive } = props;
  const known = useRef(new Map<string, string | null>());
  const learnt = useRef<readonly NavRow[] | null>(null);
  // The rows of the last render that still showed the active row: where its neighbours were.
  const shownWithActive = useRef<readonly NavRow[]>([]);
  if (learnt.current !== navRows) {
    for (const r of navRows) known.current.set(r.id, r.parentId);
    learnt.current = navRows;
  }
  useEffect(() => {
    if (activeId !== null && navRows.some((r) => r.id === activeId)) shownWithActive.current = navRows;
    if (navRows.length === 0 || (activeId !== null && navRows.some((r) => r.id === activeId))) return;
    // Only a row that left this tree is rescued here: a sibling tree (the done
    // group beside the open rows) shares the active id, and taking it back
    // from there would pass it to and fro between the two for ever.
    if (!shownWithActive.current.some((r) => r.id === activeId)) return;
    const next = survivorOf(navRows, activeId, (id) => props.parentOf?.(id) ?? known.current.get(id) ?? null, shownWithActive.current);
    if (next === null) return;
    onActive(next);
    // Focus follows only when it was lost with the row.
    const doc = document;
    if (activeId !== null && (doc.activeElement === null || doc.activeElement === doc.body)) focusTaskRow(next, doc);
  });
}

export function TaskTree(props: TaskTreeProps) {
  const { rows, activeId, onActive, on } = props;
  const dir = useDirection();
  const navRows = useMemo(() => rows.map(navRowOf), [rows]);
  const positions = useMemo(() => setPositions(navRows), [navRows]);
  useActiveSurvives(props, navRows);
  const tabStop = activeId !== null && positions.has(activeId) ? activeId : (rows[0]?.task.id ?? null);
  const ids = useMemo(() => rows.map((r) => r.task.id), [rows]);
  const kept = useKeptRows(props);
  const parentOfTabStop = tabStop === null ? undefined : rows[ids.indexOf(tabStop)]?.parentId;
  const win = useTaskRowWindow(ids, {
    enabled: props.windowed !== undefined, section: props.windowed === 'section',
    keep: [tabStop, parentOfTabStop, ...kept],
  });
  const rowOn = useStableRowHandlers({ on, activeId, onActive });
  const cache = useRowPropsCache();
  const focusLater = usePendingFocus();

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const target = e.target as HTMLElement;
    if (target.closest('input, textarea, [contenteditable="true"]') || e.nativeEvent.isComposing) return;
    const rowEl = target.closest<HTMLElement>('[data-task-id]');
    const id = rowEl?.dataset.taskId ?? tabStop;
    if (id == null) return;
    if ((e.shiftKey && e.key === 'F10') || e.key === 'ContextMenu') {
      e.preventDefault();
      on.onMenu(id, null);
      return;
    }
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const verb = navKeyOf(e.key, dir, true);
    if (verb === 'enter') {
      e.preventDefault();
      on.onOpen(id);
    } else if (verb === 'space' && props.multiselect) {
      e.preventDefault();
      on.onPick?.(id, false);
    } else if (verb) {
      const step = treeStep(navRows, id, verb);
      if (step.kind === 'none') return;
      e.preventDefault();
      if (step.kind === 'expand') on.onToggleExpanded(step.id);
      else {
        onActive(step.id);
        if (e.shiftKey && props.multiselect && (verb === 'up' || verb === 'down')) on.onPick?.(step.id, true);
        if (!focusTaskRow(step.id, target.ownerDocument)) focusLater(rowElementId(step.id));
      }
    }
  };

  const renderRow = (index: number) => {
    const row = rows[index];
    const position = positions.get(row.task.id) ?? { level: row.depth + 1, pos: 1, size: 1 };
    const state = cache.state(row.task.id, {
      depth: row.depth, expanded: row.expanded, flat: props.flat, position,
      ...props.rowState?.(row), active: row.task.id === tabStop,
    });
    return <TaskRow key={row.task.id} task={row.task} state={state} drag={cache.drag(row, props.drag)} anchorId={props.anchorId} on={rowOn} />;
  };

  return (
    <div ref={win.originRef} role="tree" className="task-tree" aria-label={props.label} aria-multiselectable={props.multiselect === true} onKeyDown={onKeyDown}>
      <WindowedRows segments={win.segments} spacers={win.spacers} row={renderRow} />
    </div>
  );
}
