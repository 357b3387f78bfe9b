// Dragging chips between days, and in the week between hour slots and the
// all-day row; the dry run of the move decides what a target refuses.
import { useMemo, useRef } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { checkViewMove } from '../../commands/families/view-commands';
import type { ViewMove } from '../../commands/families/view-moves';
import type { LocalDate } from '../../core/calendar/local-date';
import type { DndMessage } from '../../ui/dnd/dnd-core';
import { dndText } from '../../ui/dnd/dnd-text';
import { useDragReorder } from '../../ui/dnd/use-drag-reorder';
import { useAnnouncer } from '../../ui/interaction/announcer';
import type { CalendarModel, CalendarRange } from '../models/calendar-model';
import type { TaskCard } from '../models/task-card';
import { moveTask } from '../tasks/view-actions';

// When the drag's end never comes (a keyboard drop has none), the move runs after this.
const DRAG_END_WAIT_MS = 400;

/** An hour slot's target: the date, the at sign and the two-digit hour. */
export const slotTarget = (date: LocalDate, hour: number): string => `${date}@${String(hour).padStart(2, '0')}`;

/** The move a drop on a target asks for in a range. */
export function calendarDropMove(range: CalendarRange, taskId: string, target: string): ViewMove | null {
  const at = target.indexOf('@');
  if (at > 0) return { kind: 'calendarSlot', taskId, date: target.slice(0, at), time: `${target.slice(at + 1)}:00` };
  if (range === 'week') return { kind: 'calendarAllDay', taskId, date: target };
  return range === 'month' ? { kind: 'calendarDay', taskId, date: target } : null;
}

/** A chip's own place: its due date, or its hour slot in the week. */
export function chipHome(range: CalendarRange, card: TaskCard | undefined): string | null {
  if (card?.due == null) return null;
  if (range === 'week' && card.due.time !== null) return slotTarget(card.due.date, Number(card.due.time.slice(0, 2)));
  return card.due.date;
}

const REFUSAL_TEXT: Readonly<Record<string, string | null>> = {
  overdueTarget: 'up.noDropOverdue', autoParent: 'board.derivedStatus', unchanged: null,
};

function targetsOf(model: CalendarModel): string[] {
  if (model.month) return model.month.weeks.flat().map((c) => c.date);
  if (model.week) return model.week.days.flatMap((c) => [c.date, ...Array.from({ length: 24 }, (_, h) => slotTarget(c.date, h))]);
  return [];
}

function cardsOf(model: CalendarModel): Map<string, TaskCard> {
  const cells = model.month?.weeks.flat() ?? model.week?.days ?? [];
  const spans = model.month?.spanTasks ?? model.week?.spanTasks ?? [];
  return new Map([...cells.flatMap((c) => c.chips), ...spans].map((card) => [card.id, card]));
}

export function useCalendarDrag(model: CalendarModel, weekFirst: number, weekend: readonly number[]) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const announcer = useAnnouncer();
  const cards = useMemo(() => cardsOf(model), [model]);
  const targets = useMemo(() => targetsOf(model), [model]);
  const range = model.range;
  const pending = useRef<(() => void) | null>(null);
  const runPending = () => {
    const run = pending.current;
    pending.current = null;
    run?.();
  };
  const week = { first: weekFirst, weekend };
  const engine = useDragReorder({
    layout: { kind: 'targets', targets, homeOf: (id) => chipHome(range, cards.get(id)) },
    disabled: range === 'day',
    titleOf: (id) => cards.get(id)?.title ?? '',
    canDrag: (id): DndMessage | null => (cards.get(id)?.readonly !== false ? { key: 'ti.invalid' } : null),
    canDrop: (source, c): DndMessage | null => {
      const move = calendarDropMove(range, source, c.target);
      if (move === null) return { key: 'ti.invalid' };
      const reason = checkViewMove(app.data.snapshot(), move, week, app.platform.clock.now());
      if (reason === null) return null;
      const key = Object.hasOwn(REFUSAL_TEXT, reason) ? REFUSAL_TEXT[reason] : 'ti.invalid';
      return key === null || key === undefined ? null : { key };
    },
    announce: (m) => announcer.announce(dndText(tt, m)),
    onDrop: (d) => {
      const move = calendarDropMove(range, d.source, d.target);
      const title = cards.get(d.source)?.title ?? '';
      if (move === null || !('date' in move)) return;
      // The move re-renders the chip elsewhere; WebKitGTK ends its drag only while the
      // source element still stands, so the move waits for the drag's end.
      pending.current = () => void moveTask(app, move, week, { key: 'cal.rescheduled', params: { title, date: fmt.date(move.date, 'medium') } });
      setTimeout(runPending, DRAG_END_WAIT_MS);
    },
  });
  const lifted = engine.state.status === 'lifted' ? engine.state.source : null;
  const gripProps = (id: string) => {
    const grip = engine.gripProps(id);
    return { ...grip, onDragEnd: () => { grip.onDragEnd(); runPending(); } };
  };
  return { engine, gripProps, lifted, over: engine.indicator, cards };
}

export type CalendarDrag = ReturnType<typeof useCalendarDrag>;
