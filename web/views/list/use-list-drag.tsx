// Drag and drop of a list body's open rows: before, after or into a row, or
// onto the top level; targets outside the body are told which task is dragged.
import { useMemo, useRef, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { TOP_LEVEL, type DndMessage } from '../../ui/dnd/dnd-core';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { Icon } from '../../ui/icon';
import { useAnnouncer } from '../../ui/interaction/announcer';
import type { RowDrag, TaskRowState } from '../tasks/TaskRow';
import type { ListTreeRow } from './list-tree';
import type { RowActions } from './row-actions';

export type ListDragOptions = {
  readonly rows: readonly ListTreeRow[];
  readonly listId: string | null;
  readonly actions: Pick<RowActions, 'drop'>;
  readonly disabled: boolean;
  /** False keeps drops among siblings: before or after a row, never into one. */
  readonly nest?: boolean;
  /** Told the task a row drag carries, and null when it ends, for drop targets outside the body. */
  readonly onDragTask?: (drag: { taskId: string; sourceListId: string | null } | null) => void;
};

export function useListDrag(o: ListDragOptions) {
  const { tt } = useI18n();
  const announcer = useAnnouncer();
  const layoutRows = useMemo(() => o.rows.map((r) => ({ id: r.task.id, depth: r.depth })), [o.rows]);
  const byId = useMemo(() => new Map(o.rows.map((r) => [r.task.id, r])), [o.rows]);
  const readonlyOf = (id: string) => byId.get(id)?.task.readonly ?? true;
  const engine = useDragReorder({
    layout: { kind: 'tree', rows: layoutRows, nest: o.nest ?? true },
    disabled: o.disabled,
    titleOf: (id) => byId.get(id)?.task.title ?? '',
    canDrag: (id): DndMessage | null => (readonlyOf(id) ? { key: 'dnd.invalidInto' } : null),
    canDrop: (_source, c): DndMessage | null => (c.target !== TOP_LEVEL && readonlyOf(c.target) ? { key: 'dnd.invalidInto' } : null),
    announce: (m) => announcer.announce(dndText(tt, m)),
    onDrop: (d) => void o.actions.drop({ source: d.source, target: d.target === TOP_LEVEL ? null : d.target, position: d.position, driver: d.driver }),
  });
  const over = engine.indicator;
  const lifted = engine.state.status === 'lifted' ? engine.state.source : null;

  const rowState = (id: string): Partial<TaskRowState> => {
    if (lifted === id) return { dragging: true };
    if (!over || over.target !== id) return {};
    if (over.kind === 'before' || over.kind === 'after' || over.kind === 'into') return { drop: over.kind };
    return over.kind === 'invalid' ? { drop: 'invalid' } : {};
  };

  // A row's wiring stays the same object while the row and its grip's facts
  // stay, so memoised rows skip renders while a drag moves over others.
  const latest = useRef(o);
  latest.current = o;
  const wired = useRef(new Map<string, { readonly row: ListTreeRow; readonly facts: string; readonly drag: RowDrag }>());
  const wiredFor = useRef(o.rows);
  // New rows keep the wiring of the rows that stayed the same objects, so a change redraws only the rows it touched.
  if (wiredFor.current !== o.rows) {
    for (const [id, w] of wired.current) if (byId.get(id) !== w.row) wired.current.delete(id);
    wiredFor.current = o.rows;
  }
  const rowDrag = (row: ListTreeRow): RowDrag | null => {
    if (row.task.readonly) return null;
    const id = row.task.id;
    const grip = engine.gripProps(id);
    const facts = `${String(grip.draggable)}|${String(grip['aria-pressed'])}`;
    const before = wired.current.get(id);
    if (before && before.row === row && before.facts === facts) return before.drag;
    const drag: RowDrag = {
      grip: {
        ...grip,
        onDragEnd: () => {
          grip.onDragEnd();
          latest.current.onDragTask?.(null);
        },
      },
      target: engine.targetProps(id),
      onDragStart: (e) => {
        grip.onDragStart(e);
        // Targets outside learn the task here: a drag's data cannot be read while it is over them.
        if (!e.defaultPrevented) latest.current.onDragTask?.({ taskId: id, sourceListId: latest.current.listId });
      },
    };
    wired.current.set(id, { row, facts, drag });
    return drag;
  };

  const liftedRow = lifted === null ? undefined : byId.get(lifted);
  let topLevelZone: ReactNode = null;
  if (liftedRow !== undefined && liftedRow.depth > 0) {
    const invalid = over?.kind === 'topLevelInvalid';
    topLevelZone = (
      <div {...engine.topLevelProps()} className={invalid ? 'drop-zone is-invalid' : 'drop-zone'}>
        <Icon name="act.outdent" size="sm" />
        {tt(invalid ? 'dnd.invalidInto' : 'dnd.topLevel')}
      </div>
    );
  }
  return { rowState, rowDrag, lifted, topLevelZone, cancel: engine.cancel };
}
