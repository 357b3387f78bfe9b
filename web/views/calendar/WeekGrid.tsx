// The week: a head of days, an all-day row with spans and untimed chips, and
// 24 hour rows of 44 px where timed chips stand at their time.
import { useLayoutEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import { classNames } from '../../ui/kit/class-names';
import { IconButton } from '../../ui/kit/IconButton';
import type { WeekModel } from '../models/calendar-model';
import { TaskChip } from '../tasks/TaskChip';
import type { ChipWiring } from './chip-wiring';
import { slotTarget, type CalendarDrag } from './use-calendar-drag';

export const HOUR_PX = 44;
const HOURS = Array.from({ length: 24 }, (_, h) => h);

export type WeekProps = {
  readonly week: WeekModel;
  readonly focusDate: string;
  readonly drag: CalendarDrag;
  readonly chips: ChipWiring;
  readonly dayAddOpen: string | null;
  readonly now: { readonly date: string; readonly minutes: number };
  readonly onAdd: (date: string) => void;
};

/** Minutes after midnight of an "HH:MM" time. */
const minutesOf = (time: string): number => Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));

function useScrollToHour(hour: number) {
  const ref = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    // Back a little so the hour's own label shows above its row.
    el.scrollTop = Math.max(0, hour * HOUR_PX - 8);
  }, [hour]);
  return ref;
}

export function WeekGrid(p: WeekProps) {
  const { tt, fmt, lang } = useI18n();
  const scroller = useScrollToHour(p.week.scrollHour);
  const { engine, lifted, over } = p.drag;
  const isDrop = (target: string) => lifted !== null && over?.target === target && over.kind === 'target';
  const spanCards = new Map(p.week.spanTasks.map((c) => [c.id, c]));
  return (
    <div className="wk-frame" role="grid" aria-label={tt('nav.calendar')} onKeyDown={p.chips.onGridKey}>
      <div className="wk wk--top">
      <div className="wk__corner" />
      {p.week.days.map((d) => (
        <div key={d.date} className={classNames('wk__head', d.today && 'is-today', d.weekend && 'is-weekend')} role="columnheader">
          <span className="wk__dow">{fmt.date(d.date, lang === 'ar' ? 'weekdayNarrow' : 'weekday')}</span>
          <span className="wk__num">{fmt.date(d.date, 'dayNum')}</span>
        </div>
      ))}
      <div className="wk__label">{tt('cal.allDay')}</div>
      {p.week.days.map((d, n) => (
        <div key={d.date} {...engine.targetProps(d.date)} role="gridcell" data-date={d.date} tabIndex={d.date === p.focusDate ? 0 : -1}
          aria-label={tt('cal.dayLabel', { date: fmt.date(d.date, 'long'), count: d.count })}
          className={classNames('wk__allday', d.weekend && 'is-weekend', isDrop(d.date) && 'cal-drop')}
          onClick={(e) => { if (e.target === e.currentTarget) p.onAdd(d.date); }}>
          <IconButton icon="act.add" size="xs" label={tt('cal.addOn', { date: fmt.date(d.date, 'long') })} tabIndex={-1}
            id={p.dayAddOpen === d.date ? 'anchor-dayadd' : undefined} cls="cal-cell__add" onClick={() => p.onAdd(d.date)} />
          {p.week.spans.filter((s) => s.lane !== null && s.from <= n && n <= s.to && !(s.endCap && s.to === n)).map((s) => {
            const card = spanCards.get(s.taskId);
            return card ? <TaskChip {...p.chips.props(card, d.date, { hideTime: true, span: { start: card.start === d.date, end: false } })} key={`span-${s.taskId}`} /> : null;
          })}
          {(p.week.allDay[n] ?? []).map((card) => <TaskChip {...p.chips.props(card, d.date)} key={card.id} />)}
        </div>
      ))}
      </div>
      <div className="wk wk--hours" ref={scroller}>
      <div className="wk__hours">
        {HOURS.map((h) => <div key={h} className="wk__hour"><span className="wk__hour-label">{h === 0 ? '' : fmt.time(`2026-01-01T${String(h).padStart(2, '0')}:00:00`)}</span></div>)}
      </div>
      {p.week.days.map((d, n) => (
        <div key={d.date} className={classNames('wk__col', d.today && 'is-today')}>
          {HOURS.map((h) => {
            const target = slotTarget(d.date, h);
            return <div key={h} {...engine.targetProps(target)} data-slot={target} className={classNames('wk__slot', isDrop(target) && 'cal-drop')} />;
          })}
          {(p.week.timed[n] ?? []).map((card) => (
            <div key={card.id} className="wk__event" style={{ top: `${(minutesOf(card.due?.time ?? '00:00') / 60) * HOUR_PX}px` }}>
              <TaskChip {...p.chips.props(card, d.date)} key={card.id} />
            </div>
          ))}
          {d.date === p.now.date ? <div className="wk__now" style={{ top: `${(p.now.minutes / 60) * HOUR_PX}px` }} aria-hidden="true" /> : null}
        </div>
      ))}
      </div>
    </div>
  );
}
