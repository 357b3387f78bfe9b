// The month: six week rows of day cells with their spans, chips and the
// "+n more" link; every cell takes drops and opens day add.
import { useLayoutEffect, useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { IconButton } from '../../ui/kit/IconButton';
import { classNames } from '../../ui/kit/class-names';
import type { DayCell, MonthModel } from '../models/calendar-model';
import type { TaskCard } from '../models/task-card';
import type { WeekSpan } from '../models/week-spans';
import { MoreLink, TaskChip } from '../tasks/TaskChip';
import { CELL_ITEM_CAP, cellItems, measuredCap } from './cell-items';
import type { CalendarDrag } from './use-calendar-drag';
import type { ChipWiring } from './chip-wiring';

export type GridProps = {
  readonly month: MonthModel;
  readonly weekFirst: number;
  readonly focusDate: string;
  readonly drag: CalendarDrag;
  readonly chips: ChipWiring;
  readonly dayAddOpen: string | null;
  readonly onAdd: (date: string) => void;
  readonly onMore: (date: string) => void;
};

/** The cap from the first cell's rendered height; two until it is measured. */
function useCellCap(): [React.RefObject<HTMLDivElement | null>, number] {
  const ref = useRef<HTMLDivElement | null>(null);
  const [cap, setCap] = useState(CELL_ITEM_CAP);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver === 'undefined') return undefined;
    const measure = () => {
      const h = el.clientHeight;
      if (h > 0) setCap(measuredCap(h, 8, 24, 2));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return [ref, cap];
}

function WeekdayHead({ weekFirst }: { readonly weekFirst: number }) {
  const { fmt, lang } = useI18n();
  const style = lang === 'ar' ? 'weekdayNarrow' : 'weekdayLong';
  return (
    <div className="cal__head" role="row">
      {Array.from({ length: 7 }, (_, n) => (
        <div key={n} className="cal__dow" role="columnheader">{fmt.weekdayName(weekFirst + n, style)}</div>
      ))}
    </div>
  );
}

type CellProps = {
  readonly cell: DayCell;
  readonly day: number;
  readonly spans: readonly WeekSpan[];
  readonly spanCards: ReadonlyMap<string, TaskCard>;
  readonly cap: number;
  readonly p: GridProps;
};

function Cell({ cell, day, spans, spanCards, cap, p }: CellProps) {
  const { tt, fmt } = useI18n();
  const { engine, lifted, over } = p.drag;
  const dropHere = lifted !== null && over?.target === cell.date && over.kind === 'target';
  const copy = dropHere ? p.drag.cards.get(lifted) : undefined;
  const items = cellItems(day, spans, cell.chips.length, copy !== undefined, cap);
  const longDate = fmt.date(cell.date, 'long');
  return (
    <div
      {...engine.targetProps(cell.date)}
      role="gridcell"
      data-date={cell.date}
      tabIndex={cell.date === p.focusDate ? 0 : -1}
      aria-label={cell.count > 0 ? tt('cal.dayLabel', { date: longDate, count: cell.count }) : longDate}
      className={classNames('cal-cell', !cell.inMonth && 'is-out', cell.today && 'is-today', cell.weekend && 'is-weekend', dropHere && 'cal-drop')}
      onClick={(e) => { if (e.target === e.currentTarget) p.onAdd(cell.date); }}
    >
      <div className="cal-cell__head">
        <span className="cal-cell__day">{fmt.date(cell.date, 'dayNum')}</span>
        <IconButton icon="act.add" size="xs" label={tt('cal.addOn', { date: longDate })} tabIndex={-1}
          id={p.dayAddOpen === cell.date ? 'anchor-dayadd' : undefined} cls="cal-cell__add" onClick={() => p.onAdd(cell.date)} />
      </div>
      {copy !== undefined ? <div className="cal-cell__copy" data-tip={tt('cal.moveTo', { date: fmt.date(cell.date, 'medium') })}><TaskChip task={copy} state={{ ghost: true }} onOpen={() => {}} onMenu={() => {}} /></div> : null}
      {items.spans.map((s) => {
        const card = spanCards.get(s.taskId);
        return card ? <TaskChip key={`span-${s.taskId}`} {...p.chips.props(card, cell.date, { hideTime: true, span: { start: card.start === cell.date, end: false } })} /> : null;
      })}
      {cell.chips.slice(0, items.chips).map((card) => <TaskChip key={card.id} {...p.chips.props(card, cell.date)} />)}
      {items.hidden > 0 ? <MoreLink n={items.hidden} onClick={() => p.onMore(cell.date)} /> : null}
    </div>
  );
}

export function MonthGrid(p: GridProps) {
  const { tt } = useI18n();
  const [measureRef, cap] = useCellCap();
  const spanCards = new Map(p.month.spanTasks.map((c) => [c.id, c]));
  return (
    <div className="vs-cal" role="grid" aria-label={tt('nav.calendar')} onKeyDown={p.chips.onGridKey}>
      <WeekdayHead weekFirst={p.weekFirst} />
      {p.month.weeks.map((week, r) => (
        <div key={week[0]?.date} className="cal-week" role="row" ref={r === 0 ? measureRef : undefined}>
          {week.map((cell, day) => <Cell key={cell.date} cell={cell} day={day} spans={p.month.spans[r] ?? []} spanCards={spanCards} cap={cap} p={p} />)}
        </div>
      ))}
    </div>
  );
}
