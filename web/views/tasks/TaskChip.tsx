// The calendar's chip of one task: coloured by its first list, with a done or
// overdue mark, the due time and the title; it opens the task or its menu.
import type { DragEvent, HTMLAttributes, KeyboardEvent, MouseEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { joinLongPress, touchLiftFrom, useMenuLongPress } from '../../ui/interaction/menu-long-press';
import { UserText } from '../../ui/kit/badges';
import { classNames } from '../../ui/kit/class-names';
import type { TaskCard } from '../models/task-card';

export type ChipState = {
  readonly selected?: boolean;
  readonly dragging?: boolean;
  /** The old place while the chip is dragged. */
  readonly ghost?: boolean;
  readonly hideTime?: boolean;
  /** Drawn as a span: where it starts and ends in this row. */
  readonly span?: { readonly start: boolean; readonly end: boolean };
  readonly tabIndex?: number;
};

export type TaskChipProps = {
  readonly task: TaskCard;
  readonly state?: ChipState;
  readonly onOpen: (id: string) => void;
  readonly onMenu: (id: string, point: { x: number; y: number } | null) => void;
  readonly onKeyDown?: (e: KeyboardEvent<HTMLDivElement>) => void;
  readonly drag?: (HTMLAttributes<HTMLElement> & { draggable?: boolean; onDragStart?: (e: DragEvent<HTMLElement>) => void }) | null;
};

export const chipElementId = (taskId: string, place = ''): string => `chip-${taskId}${place === '' ? '' : `-${place}`}`;

export function TaskChip({ task, state = {}, onOpen, onMenu, onKeyDown, drag }: TaskChipProps) {
  const { tt, fmt } = useI18n();
  const time = task.due?.time && !state.hideTime ? fmt.time(`${task.due.date}T${task.due.time}:00`) : null;
  const list = task.firstList.name;
  const mark = task.status === 'done' ? tt('status.done') : task.dueState === 'overdue' ? tt('due.overdue') : null;
  const label = [task.title, time, list, mark].filter((part) => part !== null && part !== '').join(', ');
  const when = task.due === null ? null : [fmt.rel(task.due.date), task.due.time ? fmt.time(`${task.due.date}T${task.due.time}:00`) : null].filter(Boolean).join(' ');
  const tip = [task.title, list, when].filter((part) => part !== null && part !== '').join(' · ');
  const onContextMenu = (e: MouseEvent) => {
    e.preventDefault();
    onMenu(task.id, { x: e.clientX, y: e.clientY });
  };
  const keys = (e: KeyboardEvent<HTMLDivElement>) => {
    if ((e.shiftKey && e.key === 'F10') || e.key === 'ContextMenu') {
      e.preventDefault();
      onMenu(task.id, null);
      return;
    }
    if ((e.key === 'Enter' || e.key === ' ') && e.target === e.currentTarget && !e.altKey && !e.ctrlKey && !e.metaKey) {
      e.preventDefault();
      onOpen(task.id);
      return;
    }
    onKeyDown?.(e);
  };
  const press = useMenuLongPress((at) => { if (!state.dragging) onMenu(task.id, at); });
  // A chip has no grip: on touch its long press is the menu, whose moves stand in for the drag.
  const pressHandlers = joinLongPress<HTMLElement>(press, { ...(drag ?? {}), onPointerDown: touchLiftFrom(null, drag?.onPointerDown), onContextMenu });
  // A div with the button role: WebKitGTK starts no drag from a real button.
  return (
    <div
      role="button"
      {...(drag ?? {})}
      {...pressHandlers}
      data-task-id={task.id}
      className={classNames(
        'task-chip', task.status === 'done' && 'is-done', task.dueState === 'overdue' && 'is-overdue',
        state.selected && 'is-selected', state.dragging && 'is-dragging', state.ghost && 'is-ghost',
        state.span && 'task-chip--span', state.span?.start && 'task-chip--span-start', state.span?.end && 'task-chip--span-end',
      )}
      style={{ '--_c': `var(--slot-${task.firstList.slot})` } as React.CSSProperties}
      aria-label={label}
      data-tip={tip}
      tabIndex={state.tabIndex ?? -1}
      onClick={(e) => { e.stopPropagation(); onOpen(task.id); }}
      onKeyDown={keys}
    >
      {task.status === 'done' ? <Icon name="act.check" size="xs" /> : task.dueState === 'overdue' ? <Icon name="field.overdue" size="xs" /> : null}
      {time !== null ? <span className="task-chip__time">{time}</span> : null}
      <span className="task-chip__title" dir="auto"><UserText>{task.title}</UserText></span>
    </div>
  );
}

/** "+{n} more": the hidden items of a calendar cell or a board column. */
export function MoreLink({ n, onClick }: { readonly n: number; readonly onClick: () => void }) {
  const { tt } = useI18n();
  return <button type="button" className="more-link" tabIndex={-1} onClick={(e) => { e.stopPropagation(); onClick(); }}>{tt('cal.more', { n })}</button>;
}
