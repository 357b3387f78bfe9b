// One task in a list, tree or agenda: handle, tree toggle, done control,
// quadrant glyph, title and meta line, then the trail of status, timer and menu.
import { memo, type DragEvent, type HTMLAttributes, type MouseEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { PriorityBadge, UserText } from '../../ui/kit/badges';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import { metaFactsOf, type MetaParent } from '../../ui/kit/meta-line';
import { TaskCheck } from '../../ui/kit/TaskCheck';
import { TaskMetaLine } from '../../ui/kit/TaskMetaLine';
import type { TaskCard } from '../models/task-card';
import { joinLongPress, touchLiftFrom, useMenuLongPress } from '../../ui/interaction/menu-long-press';
import { RenameField } from './RenameField';

export type RowDrop = 'before' | 'after' | 'into' | 'invalid' | null;

export type TaskRowState = {
  readonly depth: number;
  readonly expanded: boolean;
  readonly flat?: boolean;
  readonly density?: 'compact';
  readonly selected?: boolean;
  /** The row that holds the tree's tab stop. */
  readonly active?: boolean;
  readonly bulk?: { readonly picked: boolean; readonly mark: 'true' | 'false' | 'mixed' } | null;
  readonly dragging?: boolean;
  readonly drop?: RowDrop;
  readonly justAdded?: boolean;
  /** The class that marks a just-added row, where a window names it otherwise. */
  readonly justAddedClass?: string;
  readonly noDrag?: boolean;
  readonly renaming?: boolean;
  readonly menuOpen?: boolean;
  readonly showLock?: boolean;
  readonly position: { readonly level: number; readonly pos: number; readonly size: number };
};

export type TaskRowHandlers = {
  readonly onOpen: (id: string) => void;
  readonly onToggleDone: (id: string) => void;
  readonly onToggleExpanded: (id: string) => void;
  /** At the pointer, or at the more button without a point. */
  readonly onMenu: (id: string, point: { x: number; y: number } | null) => void;
  /** A promise it returns is what the quit flush waits for. */
  readonly onRename: (id: string, title: string) => unknown;
  readonly onCancelRename: (id: string) => void;
  readonly onStopTimer?: (id: string) => void;
  readonly onPick?: (id: string, extend: boolean) => void;
  readonly onFocusRow?: (id: string) => void;
};

/** Drag wiring from the drag engine: the row drags itself, and is a drop target. */
export type RowDrag = {
  readonly grip: HTMLAttributes<HTMLElement> & { draggable?: boolean };
  readonly target: HTMLAttributes<HTMLElement> & { ref?: (el: HTMLElement | null) => void };
  readonly onDragStart?: (e: DragEvent<HTMLElement>) => void;
};

export type TaskRowProps = {
  readonly task: TaskCard;
  readonly state: TaskRowState;
  readonly on: TaskRowHandlers;
  readonly drag?: RowDrag | null;
  readonly anchorId?: string;
  /** The parent's title and the day a done row was finished, where a view shows them. */
  readonly meta?: { readonly parent?: MetaParent; readonly doneOn?: string };
};

export const rowElementId = (taskId: string): string => `task-${taskId}`;

/** The drag handle: a held touch there lifts the row; anywhere else it opens the menu. */
const HANDLE = '.task-row__handle';

const STATUS_KEY = { todo: 'status.todo', wip: 'status.wip', done: 'status.done' } as const;

function Handle({ task, state }: { readonly task: TaskCard; readonly state: TaskRowState }) {
  const { tt, U } = useI18n();
  if (state.bulk) {
    return <span className="task-row__handle bulk-mark" role="checkbox" aria-checked={state.bulk.mark} aria-label={tt('bulk.selectNamed', { title: U(task.title) })} />;
  }
  if (state.noDrag) return <span className="task-row__handle drag-handle is-disabled" aria-disabled="true" data-tip={tt('ws.sortedNoDrag')}><Icon name="act.drag" /></span>;
  return <span className="task-row__handle drag-handle" aria-label={tt('dnd.handle', { title: U(task.title) })} data-tip={tt('dnd.handleTip')}><Icon name="act.drag" /></span>;
}

function Trail({ task, state, on, anchorId }: TaskRowProps) {
  const { tt, U, fmt } = useI18n();
  const title = U(task.title);
  let drop: ReactNode = null;
  if (state.drop === 'into') drop = <span className="drop-label">{tt('dnd.dropInto', { title })}</span>;
  else if (state.drop === 'invalid') drop = <span className="drop-label is-invalid">{tt('dnd.invalidInto')}</span>;
  return (
    <span className="task-row__trail">
      <span className="sr-only" id={`${rowElementId(task.id)}-status`}>{tt(STATUS_KEY[task.status])}</span>
      {task.timer ? (
        <>
          <IconButton icon="timer.stop" size="sm" label={tt('timer.stopNamed', { title })} onClick={(e) => { e.stopPropagation(); on.onStopTimer?.(task.id); }} />
          <span className="task-row__time">{fmt.num(task.timer.totalMin)}</span>
        </>
      ) : null}
      {drop}
      {state.showLock ? <Icon name="sec.lock" size="sm" /> : null}
      <IconButton
        icon="act.more"
        size="sm"
        label={tt('task.actionsNamed', { title })}
        act={task.readonly ? 'rowMenuRo' : 'rowMenu'}
        arg={task.id}
        id={state.menuOpen ? (anchorId ?? 'anchor-rowmenu') : undefined}
        popup="menu"
        expanded={state.menuOpen === true}
        tabIndex={-1}
        onClick={(e) => { e.stopPropagation(); on.onMenu(task.id, null); }}
      />
    </span>
  );
}

// Memoised: trees hand a row the same props while its own facts stay, so
// long trees re-render only the rows that changed or entered the window.
export const TaskRow = memo(function TaskRow(p: TaskRowProps) {
  const { task, state, on, drag } = p;
  const { tt } = useI18n();
  const descId = `${rowElementId(task.id)}-desc`;
  const clickMain = (e: MouseEvent) => {
    if (state.renaming) return;
    if (state.bulk) on.onPick?.(task.id, e.shiftKey);
    else on.onOpen(task.id);
  };
  const clickRow = (e: MouseEvent<HTMLElement>) => {
    if (!state.bulk || (e.target as Element).closest('button, input')) return;
    on.onPick?.(task.id, e.shiftKey);
  };
  const canDrag = Boolean(drag) && !state.bulk && !state.renaming && !state.noDrag && !task.readonly;
  const onDragStart = (e: DragEvent<HTMLElement>) => {
    // Only the row itself starts a drag, never a button or field inside it.
    if (e.target !== e.currentTarget) return void e.preventDefault();
    drag?.onDragStart?.(e);
  };
  const grip: RowDrag['grip'] = canDrag ? { ...drag?.grip, onKeyDown: undefined, onBlur: undefined, onDragStart } : {};
  // A held touch opens the menu, or picks in select mode; a row the drag has lifted is being moved instead.
  const press = useMenuLongPress((at) => {
    if (state.dragging || state.renaming) return;
    if (state.bulk) on.onPick?.(task.id, false);
    else on.onMenu(task.id, at);
  }, false, HANDLE);
  const pressHandlers = joinLongPress<HTMLElement>(press, {
    ...grip,
    onPointerDown: touchLiftFrom(HANDLE, grip.onPointerDown),
    onContextMenu: (e) => { e.preventDefault(); on.onMenu(task.id, { x: e.clientX, y: e.clientY }); },
  });
  return (
    <div
      {...(drag?.target ?? {})}
      {...grip}
      {...pressHandlers}
      id={rowElementId(task.id)}
      data-task-id={task.id}
      role="treeitem"
      aria-level={state.position.level}
      aria-posinset={state.position.pos}
      aria-setsize={state.position.size}
      aria-selected={state.bulk ? state.bulk.picked : state.selected === true}
      aria-expanded={task.hasChildren && !state.flat ? state.expanded : undefined}
      aria-label={task.title}
      aria-describedby={`${rowElementId(task.id)}-status ${descId}`}
      tabIndex={state.active ? 0 : -1}
      className={classNames(
        'task-row', state.density === 'compact' && 'task-row--compact', task.status === 'done' && 'is-done',
        state.selected && 'is-selected', state.dragging && 'is-dragging', state.drop === 'into' && 'is-drop-into',
        state.drop === 'invalid' && 'is-drop-invalid', state.justAdded && (state.justAddedClass ?? 'is-just-added'), task.readonly && 'is-readonly',
      )}
      style={{ '--depth': state.flat ? 0 : state.depth } as React.CSSProperties}
      onFocus={(e) => { if (e.target === e.currentTarget) on.onFocusRow?.(task.id); }}
      onClick={clickRow}
    >
      {state.drop === 'before' ? <span className="drop-line drop-line--before" aria-hidden="true" /> : null}
      <Handle task={task} state={state} />
      <span className="task-row__toggle">
        {task.hasChildren && !state.flat ? (
          <button type="button" className="tree-toggle" tabIndex={-1} aria-label={tt(state.expanded ? 'tree.collapse' : 'tree.expand')}
            onClick={(e) => { e.stopPropagation(); on.onToggleExpanded(task.id); }}>
            <Icon name={state.expanded ? 'act.collapse' : 'act.expand'} />
          </button>
        ) : null}
      </span>
      <span className="task-row__check">
        <TaskCheck
          task={{ id: task.id, title: task.title, status: task.status === 'wip' ? 'in_progress' : task.status, autoComplete: task.autoComplete }}
          progress={task.progress}
          disabled={task.readonly}
          selectMode={Boolean(state.bulk)}
          tabIndex={-1}
          onToggleDone={on.onToggleDone}
          onCompleteParent={on.onToggleDone}
        />
      </span>
      <span className="task-row__prio"><PriorityBadge q={task.quadrant} row /></span>
      <span className="task-row__main" onClick={clickMain}>
        {state.renaming
          ? <RenameField value={task.title} label={tt('common.rename')} onCommit={(t) => on.onRename(task.id, t)} onCancel={() => on.onCancelRename(task.id)} />
          : <span className="task-row__title" dir="auto"><UserText>{task.title}</UserText></span>}
        <span className="task-row__meta" id={descId}>
          <TaskMetaLine facts={metaFactsOf(task, p.meta)} density={state.density === 'compact' ? 'compact' : 'comfortable'} />
        </span>
      </span>
      <Trail {...p} />
      {state.drop === 'after' ? <span className="drop-line drop-line--after" aria-hidden="true" /> : null}
    </div>
  );
});
