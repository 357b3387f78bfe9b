// The month calendar: quick picks, month steps and a grid of 42 day buttons
// moved through by keys; optionally a time under it.
import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useAnnouncer } from '../interaction/announcer';
import { navKeyOf, isModifiedOrComposing } from '../interaction/nav-keys';
import { useDirection } from '../overlay/direction';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { Button } from './Button';
import { IconButton } from './IconButton';
import { addDays, addMonths, calendarMove, monthGrid, monthOf, type CalendarVerb } from './calendar-grid';

export type QuickPick = { readonly label: string; readonly value: string | null; readonly icon?: string };

export type CalendarProps = {
  readonly label: string;
  readonly value: string | null;
  readonly today: string;
  readonly month?: string;
  readonly onMonthChange?: (month: string) => void;
  readonly onPick: (date: string | null) => void;
  readonly quickPicks?: readonly QuickPick[];
  readonly weekStart?: number;
  readonly autoFocus?: boolean;
  /** The time row: a switch, then the time field and the caller's reminder control. */
  readonly time?: ReactNode;
};

export const defaultQuickPicks = (today: string): QuickPick[] => [
  { label: 'date.today', value: today },
  { label: 'date.tomorrow', value: addDays(today, 1) },
  { label: 'date.nextWeek', value: addDays(today, 7) },
  { label: 'date.noDate', value: null, icon: 'act.remove' },
];

const verbs: readonly CalendarVerb[] = ['next', 'prev', 'down', 'up', 'home', 'end', 'pageUp', 'pageDown'];

export function Calendar(p: CalendarProps) {
  const i18n = useI18n();
  const dir = useDirection();
  const announcer = useAnnouncer();
  const weekStart = p.weekStart ?? i18n.fmt.weekStart();
  const [focusDay, setFocusDay] = useState(p.value ?? p.today);
  const [ownMonth, setOwnMonth] = useState(monthOf(p.value ?? p.today));
  const month = p.month ?? ownMonth;
  const grid = useRef<HTMLDivElement>(null);
  const moved = useRef(Boolean(p.autoFocus));

  useEffect(() => {
    if (!moved.current) return;
    moved.current = false;
    grid.current?.querySelector<HTMLElement>(`[data-date="${focusDay}"]`)?.focus({ preventScroll: true });
  });

  const show = (day: string, focus: boolean) => {
    setFocusDay(day);
    moved.current = focus;
    if (monthOf(day) !== month) {
      setOwnMonth(monthOf(day));
      p.onMonthChange?.(monthOf(day));
      announcer.announce(i18n.fmt.date(`${monthOf(day)}-01`, 'month'));
    }
  };
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.altKey || e.ctrlKey || e.metaKey || isModifiedOrComposing(e)) return;
    const verb = navKeyOf(e.key, dir, true);
    if (!verb || !(verbs as readonly string[]).includes(verb)) return;
    e.preventDefault();
    show(calendarMove(focusDay, verb as CalendarVerb, weekStart, e.shiftKey), true);
  };
  const stepMonth = (n: number) => show(addMonths(focusDay, n), false);
  const days = monthGrid(month, weekStart);
  const monthName = i18n.fmt.date(`${month}-01`, 'month');
  const nameId = `cal-${month}`;
  return (
    <div className="overlay cal-pop" role="dialog" aria-label={i18n.tt(p.label)}>
      <div className="cal-pop__quick">
        {(p.quickPicks ?? defaultQuickPicks(p.today)).map((q) => (
          <Button key={q.label} label={i18n.t(q.label)} size="sm" icon={q.icon} variant={q.value === p.value ? 'primary' : 'secondary'}
            onClick={() => p.onPick(q.value)} />
        ))}
      </div>
      <div className="cal-pop__head">
        <IconButton icon="nav.prev" label={i18n.tt('cal.prev.month')} size="sm" onClick={() => stepMonth(-1)} />
        <span id={nameId} className="cal-pop__month" style={protoStyle('extras.90500853')}>{monthName}</span>
        <IconButton icon="nav.next" label={i18n.tt('cal.next.month')} size="sm" onClick={() => stepMonth(1)} />
      </div>
      <div ref={grid} className="cal-grid" role="grid" aria-labelledby={nameId} onKeyDown={onKeyDown}>
        <div className="cal-week" role="row" aria-hidden="true">
          {days.slice(0, 7).map((d) => <span key={d} className="cal-grid__dow">{i18n.fmt.date(d, 'weekdayNarrow')}</span>)}
        </div>
        {[0, 1, 2, 3, 4, 5].map((w) => (
          <div key={w} className="cal-week" role="row">
            {days.slice(w * 7, w * 7 + 7).map((d) => (
              <button key={d} type="button" role="gridcell" data-date={d} tabIndex={d === focusDay ? 0 : -1}
                className={['cal-grid__day', monthOf(d) !== month ? 'is-out' : '', d === p.today ? 'is-today' : ''].filter(Boolean).join(' ')}
                aria-selected={d === p.value ? 'true' : undefined} aria-current={d === p.today ? 'date' : undefined}
                aria-label={i18n.fmt.date(d, 'long')} onFocus={() => setFocusDay(d)} onClick={() => p.onPick(d)}>
                {i18n.fmt.date(d, 'dayNum')}
              </button>
            ))}
          </div>
        ))}
      </div>
      {p.time ? (
        <>
          <div className="divider" />
          {p.time}
          <p className="t-caption t-secondary"><Icon name="fb.info" size="xs" /> {i18n.t('date.allDayNote')}</p>
        </>
      ) : null}
    </div>
  );
}
