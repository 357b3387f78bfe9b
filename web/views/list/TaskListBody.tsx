// The outline of a list: open rows as a keyboard-driven task tree with drag
// and drop, the done group after them, the row menu and the row shortcuts.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';
import { Disclosure } from '../../ui/kit/structure';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import type { TaskMenuAction } from '../tasks/task-menu';
import { focusTaskRow, TaskTree } from '../tasks/TaskTree';
import { focusAfterRemoval } from '../tasks/tree-nav';
import type { ListTreeModel, ListTreeRow } from './list-tree';
import type { RowActions } from './row-actions';
import { RowMenu, type RowMenuState } from './RowMenu';
import { useListDrag } from './use-list-drag';
import { useMoveAnnouncer } from './use-move-announcer';
import { useRowKeys } from './use-row-keys';

export type TaskListBodyModel = Pick<ListTreeModel, 'open' | 'done' | 'doneCount' | 'firstOpenId' | 'order'>;

export type TaskListBodyProps = {
  readonly model: TaskListBodyModel;
  readonly actions: RowActions;
  readonly listId: string | null;
  /** The window's dispatcher; the shell's by default. */
  readonly dispatcher?: Dispatcher | null;
  /** The task open in the panel. */
  readonly selectedId?: string | null;
  readonly justAddedId?: string | null;
  readonly justAddedClass?: string;
  /** A sorted list: no drag, reorder or nest. */
  readonly noDrag?: boolean;
  readonly selectMode?: boolean;
  readonly picks?: ReadonlySet<string>;
  readonly readOnlySelect?: boolean;
  readonly onPick?: (id: string, extend: boolean) => void;
  readonly onSelectAll?: () => boolean;
  readonly doneCollapsed?: boolean;
  readonly onDoneToggle?: () => void;
  readonly onToggleExpanded: (id: string) => void;
  readonly onOpen: (id: string) => void;
  readonly onTimer?: (id: string, running: boolean) => void;
  readonly onAddTask?: () => void;
  /** Menu entries the page handles itself (copy link, templates, lists picker, task window). */
  readonly onMenuAction?: (act: TaskMenuAction, id: string) => void;
  /** Where focus goes when the last row goes. */
  readonly quickAddId?: string;
  readonly windows?: boolean;
  readonly anchorId?: string;
  /** The task a row drag carries (null when it ends), for the sidebar's list targets. */
  readonly onDragTask?: (drag: { taskId: string; sourceListId: string | null } | null) => void;
  /** Menu entries this window does not offer. */
  readonly menuOmit?: readonly TaskMenuAction[];
  /** Indent and outdent go to the commands unchecked, so that their refusal is what the user hears. */
  readonly commandsRefuse?: boolean;
  /** Move to only shows the row's list elsewhere, so a sub-task takes it as well. */
  readonly moveShowsList?: boolean;
  /** False leaves the announcement of a keyboard move to the actions. */
  readonly announcePlace?: boolean;
  /** Long outlines render only the rows in view. */
  readonly windowed?: boolean;
};

/** Focuses the row after a change lands; without it, the page's quick-add field (by id, else the one in the page). */
function focusLater(id: string | null, quickAddId: string | undefined, page?: Element | null): void {
  requestAnimationFrame(() => {
    if (id !== null && focusTaskRow(id)) return;
    const field = quickAddId ? document.getElementById(quickAddId) : page?.querySelector<HTMLElement>('.quick-add__input');
    field?.focus();
  });
}

export function TaskListBody(p: TaskListBodyProps) {
  const { tt } = useI18n();
  const windowDispatcher = useWindowDispatcher();
  const dispatcher = p.dispatcher === undefined ? windowDispatcher : p.dispatcher;
  const root = useRef<HTMLDivElement>(null);
  const [activeId, setActiveId] = useState<string | null>(p.model.firstOpenId);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [menu, setMenu] = useState<RowMenuState | null>(null);
  const rows = useMemo(() => [...p.model.open, ...(p.doneCollapsed ? [] : p.model.done)], [p.model, p.doneCollapsed]);
  const rowOf = (id: string): ListTreeRow | undefined => rows.find((r) => r.task.id === id);
  const anchorId = p.anchorId ?? 'anchor-rowmenu';
  const drag = useListDrag({ rows: p.model.open, listId: p.listId, actions: p.actions, disabled: p.noDrag || p.selectMode === true, onDragTask: p.onDragTask });
  const moved = useMoveAnnouncer(rows, p.announcePlace ?? true);

  useEffect(() => {
    if (!p.justAddedId) return;
    document.getElementById(`task-${p.justAddedId}`)?.scrollIntoView?.({ block: 'nearest' });
  }, [p.justAddedId]);

  const writable = (id: string) => {
    const row = rowOf(id);
    return row !== undefined && !row.task.readonly;
  };
  const remove = (id: string) => {
    const next = focusAfterRemoval(rows.map((r) => ({ id: r.task.id, depth: r.depth, parentId: r.parentId, expanded: r.expanded, hasChildren: r.task.hasChildren })), id);
    // The body may be gone once its last row is: remember the page now.
    const page = root.current?.closest('section');
    void p.actions.delete(id).then((o) => {
      if (o.ok) focusLater(next, p.quickAddId, page);
    });
  };
  const outline = (id: string, run: () => void) => {
    if (!writable(id)) return;
    if (p.noDrag) return p.actions.refuse('ws.sortedNoDrag');
    moved.expect(id);
    run();
  };
  const nest = (id: string, out: boolean) => {
    const row = rowOf(id);
    if (!row) return;
    if (p.commandsRefuse) return outline(id, () => void p.actions.nest(id, out));
    if (out && row.depth === 0) return;
    const at = rows.indexOf(row);
    const above = rows.slice(0, at).reverse().find((r) => r.depth <= row.depth);
    if (!out && (above === undefined || above.depth !== row.depth || above.parentId !== row.parentId)) return;
    outline(id, () => void p.actions.nest(id, out));
  };
  const moveTo = (id: string) => {
    const row = rowOf(id);
    if (!row || (!writable(id) && !(p.selectMode && p.readOnlySelect))) return;
    if (!p.moveShowsList && (row.depth > 0 || !row.task.isTopLevel)) return p.actions.refuse('task.inheritsLists');
    p.actions.moveTo(id);
  };
  const timer = (id: string) => {
    const row = rowOf(id);
    if (row && writable(id)) p.onTimer?.(id, row.task.timer !== null);
  };

  useRowKeys(dispatcher, root, {
    addTask: p.onAddTask,
    done: (id) => void p.actions.toggleDone(id),
    rename: (id) => { if (writable(id)) setRenamingId(id); },
    moveTo,
    reorder: (id, direction) => outline(id, () => void p.actions.reorder(id, direction)),
    nest,
    duplicate: (id) => { if (writable(id)) void p.actions.duplicate(id); },
    delete: (id) => { if (writable(id) || (p.selectMode && p.readOnlySelect)) remove(id); },
    timer,
    selectAll: p.selectMode ? p.onSelectAll : undefined,
  });

  const onMenuAction = (act: TaskMenuAction, id: string) => {
    switch (act) {
      case 'openTask': return p.onOpen(id);
      case 'rename': return setRenamingId(id);
      case 'toggleDone': return void p.actions.toggleDone(id);
      case 'startTimer':
      case 'stopTimer': return timer(id);
      case 'moveDialog': return moveTo(id);
      case 'moveUp': return outline(id, () => void p.actions.reorder(id, 'up'));
      case 'moveDown': return outline(id, () => void p.actions.reorder(id, 'down'));
      case 'indent': return nest(id, false);
      case 'outdent': return nest(id, true);
      case 'duplicate': return void p.actions.duplicate(id);
      case 'deleteTask': return remove(id);
      default: return p.onMenuAction?.(act, id);
    }
  };

  const tree = (treeRows: readonly ListTreeRow[], label: string, draggable: boolean) => (
    <TaskTree
      rows={treeRows}
      label={label}
      activeId={activeId}
      onActive={setActiveId}
      multiselect={p.selectMode}
      anchorId={anchorId}
      windowed={p.windowed ? 'section' : undefined}
      keep={[p.selectedId, renamingId, menu?.id, p.justAddedId, draggable ? drag.lifted : null]}
      rowState={(row) => ({
        selected: row.task.id === p.selectedId,
        bulk: p.selectMode ? { picked: p.picks?.has(row.task.id) ?? false, mark: p.picks?.has(row.task.id) ? 'true' : 'false' } : null,
        renaming: row.task.id === renamingId,
        menuOpen: menu?.id === row.task.id,
        justAdded: row.task.id === p.justAddedId,
        ...(p.justAddedClass === undefined ? {} : { justAddedClass: p.justAddedClass }),
        noDrag: p.noDrag,
        ...(draggable ? drag.rowState(row.task.id) : {}),
      })}
      drag={draggable ? (row) => drag.rowDrag(row) : undefined}
      on={{
        onOpen: p.onOpen,
        onToggleDone: (id) => void p.actions.toggleDone(id),
        onToggleExpanded: p.onToggleExpanded,
        onMenu: (id, point) => setMenu({ id, point }),
        onRename: (id, title) => {
          setRenamingId(null);
          const saved = p.actions.rename(id, title);
          focusLater(id, undefined);
          return saved;
        },
        onCancelRename: (id) => {
          setRenamingId(null);
          focusLater(id, undefined);
        },
        onStopTimer: (id) => p.onTimer?.(id, true),
        onPick: p.onPick,
      }}
    />
  );

  return (
    <div ref={root} className="task-list-body">
      {tree(p.model.open, tt('ws.tasksTree'), true)}
      {drag.topLevelZone}
      {p.model.doneCount > 0 ? (
        <Disclosure label={tt('status.done')} count={p.model.doneCount} expanded={!p.doneCollapsed} onToggle={() => p.onDoneToggle?.()} regionId={`done-${p.listId ?? 'view'}`}>
          {p.doneCollapsed ? null : tree(p.model.done, tt('status.done'), false)}
        </Disclosure>
      ) : null}
      {menu ? (
        <RowMenu menu={menu} rows={rows} sorted={p.noDrag === true} windows={p.windows === true} anchorId={anchorId} omit={p.menuOmit}
          onAction={onMenuAction} onClose={() => setMenu(null)} />
      ) : null}
    </div>
  );
}
