// The task card of the board: a grip, the done control, the title, a more
// button and a meta row; the whole card drags, the grip also lifts by keyboard.
import type { HTMLAttributes, KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { joinLongPress, touchLiftFrom, useMenuLongPress } from '../../ui/interaction/menu-long-press';
import { PriorityBadge, UserText } from '../../ui/kit/badges';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import { metaFactsOf } from '../../ui/kit/meta-line';
import { TaskCheck } from '../../ui/kit/TaskCheck';
import { TaskMetaLine } from '../../ui/kit/TaskMetaLine';
import type { TaskCard } from '../models/task-card';

export type CardGrip = HTMLAttributes<HTMLElement> & { draggable?: boolean };

export type BoardCardProps = {
  readonly task: TaskCard;
  /** The card holds its column's tab stop. */
  readonly active: boolean;
  readonly selected: boolean;
  readonly dragging: boolean;
  readonly menuOpen: boolean;
  readonly anchorId: string;
  /** Drag wiring; null for a card that cannot be dragged. */
  readonly grip: CardGrip | null;
  readonly on: {
    readonly open: (id: string) => void;
    readonly toggleDone: (id: string) => void;
    readonly menu: (id: string, point: { x: number; y: number } | null) => void;
    readonly focus: (id: string) => void;
  };
};

/** The grip: a held touch there lifts the card; anywhere else it opens the menu. */
const GRIP = '.board-card__grip';

export const cardElementId = (taskId: string): string => `card-${taskId}`;

export function BoardCard(p: BoardCardProps) {
  const { tt, U } = useI18n();
  const { task, grip, on } = p;
  const title = U(task.title);
  const { onKeyDown: gripKeys, onBlur: gripBlur, ...dragProps } = grip ?? {};
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.target !== e.currentTarget) return;
    // Space lifts the card; while it is lifted every key belongs to the drag.
    if (gripKeys && (p.dragging || e.key === ' ')) {
      gripKeys(e as KeyboardEvent<HTMLElement>);
      if (e.defaultPrevented || e.key === ' ') return;
    }
    if ((e.shiftKey && e.key === 'F10') || e.key === 'ContextMenu') {
      e.preventDefault();
      on.menu(task.id, null);
    } else if (e.key === 'Enter' && !e.altKey && !e.ctrlKey && !e.metaKey) {
      e.preventDefault();
      on.open(task.id);
    }
  };
  const press = useMenuLongPress((at) => { if (!p.dragging) on.menu(task.id, at); }, false, GRIP);
  const pressHandlers = joinLongPress<HTMLElement>(press, {
    ...(grip ? { ...dragProps, onPointerDown: touchLiftFrom(GRIP, dragProps.onPointerDown) } : {}),
    onContextMenu: (e) => { e.preventDefault(); on.menu(task.id, { x: e.clientX, y: e.clientY }); },
  });
  return (
    <article
      {...(grip ? dragProps : {})}
      {...pressHandlers}
      id={cardElementId(task.id)}
      data-task-id={task.id}
      tabIndex={p.active ? 0 : -1}
      aria-label={task.title}
      className={classNames('board-card', task.status === 'done' && 'is-done', p.selected && 'is-selected', p.dragging && 'is-dragging', task.readonly && 'is-readonly')}
      onKeyDown={onKeyDown}
      onBlur={gripBlur}
      onFocus={(e) => { if (e.target === e.currentTarget) on.focus(task.id); }}
      onClick={(e) => { if (!(e.target as Element).closest('button, .board-card__grip')) on.open(task.id); }}
    >
      <div className="board-card__top">
        {grip ? (
          <span className="board-card__grip drag-handle" role="button" tabIndex={-1} aria-label={tt('dnd.handle', { title })} aria-pressed={p.dragging}
            data-tip={tt('dnd.handleTip')}>
            <Icon name="act.drag" />
          </span>
        ) : <span className="board-card__grip" aria-hidden="true" />}
        <span className="board-card__check">
          <TaskCheck
            task={{ id: task.id, title: task.title, status: task.status === 'wip' ? 'in_progress' : task.status, autoComplete: task.autoComplete }}
            progress={task.progress} disabled={task.readonly} tabIndex={-1}
            onToggleDone={on.toggleDone} onCompleteParent={on.toggleDone} />
        </span>
        <span className="board-card__title"><UserText>{task.title}</UserText></span>
        <IconButton icon="act.more" size="sm" label={tt('task.actionsNamed', { title })} act={task.readonly ? 'rowMenuRo' : 'rowMenu'} arg={task.id}
          id={p.menuOpen ? p.anchorId : undefined} popup="menu" expanded={p.menuOpen} tabIndex={-1}
          onClick={(e) => { e.stopPropagation(); on.menu(task.id, null); }} />
      </div>
      <div className="board-card__meta">
        <PriorityBadge q={task.quadrant} row />
        <TaskMetaLine facts={metaFactsOf(task)} density="compact" />
      </div>
    </article>
  );
}
