// The calendar view: month, week or day in the view frame, with its range
// control, previous and next, today, and Page Up and Page Down anywhere.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { Button } from '../../ui/kit/Button';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { IconButton } from '../../ui/kit/IconButton';
import { EmptyState } from '../../ui/kit/structure';
import { Skeleton } from '../../ui/kit/Skeleton';
import { useUiState } from '../../ui/shell/app-hooks';
import { useDirection } from '../../ui/overlay/direction';
import { capturePreset } from '../models/capture-preset';
import type { CalendarModel } from '../models/calendar-model';
import { ViewHost } from '../frame/ViewFrame';
import { resetViewOptions, ViewOptionsPopover } from '../frame/ViewOptionsPopover';
import { placeOfRoute, stepAnchor, type CalendarPlace } from './calendar-place';
import { useNavTarget } from '../frame/use-nav-memory';
import { CHIP_MENU, chipWiring, openDayAdd } from './chip-wiring';
import { DayAgenda } from './DayAgenda';
import { MonthGrid } from './MonthGrid';
import { useCalendarDrag } from './use-calendar-drag';
import { goToPlace, notifyCalendarPrefs, todayOf, useCalendar, writeCalendarPrefs } from './use-calendar';
import { useCalendarKeys, useChipIntoView } from './use-calendar-keys';
import { WeekGrid } from './WeekGrid';
import { dateRangeText } from '../../ui/kit/date-range';

function useRangeLabel(place: CalendarPlace, model: CalendarModel): string {
  const { tt, fmt } = useI18n();
  if (place.range === 'month') return fmt.date(model.start, 'month');
  if (place.range === 'week') return dateRangeText(tt, fmt, model.start, model.end);
  return fmt.date(place.anchor, 'long');
}

/** Page Up and Page Down turn the page unless an overlay, field, dialog, panel or popover has the key. */
function usePageKeys(app: AppContainer, place: CalendarPlace) {
  const live = useRef(place);
  live.current = place;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'PageUp' && e.key !== 'PageDown') return;
      if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || app.ui.get().overlay !== null) return;
      const t = e.target as Element | null;
      if (t?.closest?.('input, textarea, select, [contenteditable="true"], [role="dialog"], .side-panel, .overlay')) return;
      e.preventDefault();
      goToPlace(app, { ...live.current, anchor: stepAnchor(live.current, e.key === 'PageUp' ? -1 : 1) });
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [app]);
}

function CalendarToolbar({ place, model }: { readonly place: CalendarPlace; readonly model: CalendarModel }) {
  const app = useApp();
  const { tt } = useI18n();
  const label = useRangeLabel(place, model);
  const go = (next: Partial<CalendarPlace>) => goToPlace(app, { ...place, ...next });
  return (
    <div className="vs-subbar cal-bar" role="toolbar" aria-label={tt('nav.calendar')}>
      <IconButton icon="nav.prev" label={tt(`cal.prev.${place.range}`)} kbd="PageUp" onClick={() => go({ anchor: stepAnchor(place, -1) })} />
      <IconButton icon="nav.next" label={tt(`cal.next.${place.range}`)} kbd="PageDown" onClick={() => go({ anchor: stepAnchor(place, 1) })} />
      <Button size="sm" icon="tool.today" label={tt('date.today')} onClick={() => go({ anchor: todayOf(app) })} />
      <h2 className="cal-bar__label" aria-live="polite">{label}</h2>
      <Segmented size="sm" label={tt('cal.range')} value={place.range}
        options={[{ value: 'month', label: tt('cal.month') }, { value: 'week', label: tt('cal.week') }, { value: 'day', label: tt('cal.day') }]}
        onValueChange={(range) => go({ range: range as CalendarPlace['range'] })} />
    </div>
  );
}

function MonthSkeleton() {
  return <div className="vs-cal cal-skel">{Array.from({ length: 6 }, (_, r) => <div key={r} className="cal-week">{Array.from({ length: 7 }, (_, d) => <div key={d} className="cal-cell">{(r + d) % 3 === 0 ? <Skeleton /> : null}</div>)}</div>)}</div>;
}

/** Focus follows the chosen cell; a cell beyond the grid moves the anchor there first. */
function useFocusCell(app: AppContainer, place: CalendarPlace, today: string) {
  const [focusDate, setFocusDate] = useState(today);
  const pending = useRef(false);
  useLayoutEffect(() => {
    if (!pending.current) return;
    pending.current = false;
    document.querySelector<HTMLElement>(`[role="gridcell"][data-date="${focusDate}"]`)?.focus();
  });
  const focusCell = (date: string, moveAnchor: boolean) => {
    pending.current = true;
    setFocusDate(date);
    if (moveAnchor) goToPlace(app, { ...place, anchor: date });
  };
  return { focusDate, focusCell };
}

export function Calendar() {
  const app = useApp();
  const { tt } = useI18n();
  const dir = useDirection();
  const ui = useUiState(app);
  const { place, model, weekFirst, loaded, prefs } = useCalendar();
  const today = todayOf(app);
  useNavTarget('calendar', ({ date }) => goToPlace(app, placeOfRoute({ period: 'day', date }, today)));
  const week = useI18n().fmt.weekInfo();
  const drag = useCalendarDrag(model, weekFirst, week.weekend);
  const { focusDate, focusCell } = useFocusCell(app, place, today);
  usePageKeys(app, place);
  const root = useRef<HTMLDivElement>(null);
  useCalendarKeys(app, root, place.range === 'day' ? place.anchor : focusDate);
  const panelTask = ui.panel !== null && ui.panel !== undefined && 'taskId' in ui.panel ? ui.panel.taskId : null;
  useChipIntoView(panelTask);
  const overlay = ui.overlay as { type?: unknown; date?: unknown; menu?: unknown; arg?: unknown } | null;
  const dayAddOpen = overlay?.type === 'dayAdd' && typeof overlay.date === 'string' ? overlay.date : null;
  const menuTask = overlay?.type === 'menu' && overlay.menu === CHIP_MENU && typeof overlay.arg === 'string' ? overlay.arg : null;
  const gridFirst = model.month?.weeks[0]?.[0]?.date ?? model.start;
  const chips = chipWiring({ app, place, grid: { first: gridFirst, last: model.end }, weekFirst, dir, drag, panelTask, menuTask, focusCell });
  const addOn = place.range === 'day' ? place.anchor : focusDate;
  const addTask = () => app.ui.patch({ overlay: { type: 'quickCapture', preset: capturePreset('calendar', { today, day: addOn }) } });
  const now = app.platform.clock.now();
  const nowSpot = { date: today, minutes: now.getHours() * 60 + now.getMinutes() };
  const month = model.month ?? { weeks: [], spans: [], spanTasks: [] };
  const emptyGrid = (message: React.ReactNode) => (
    <div className="cal-empty">{message}{place.range === 'month' ? <MonthGrid month={month} weekFirst={weekFirst} focusDate={focusDate} drag={drag} chips={chips} dayAddOpen={dayAddOpen} onAdd={(d) => openDayAdd(app, d)} onMore={() => {}} /> : null}</div>
  );
  return (
    <>
    <ViewOptionsPopover view="calendar" values={prefs.options} onReset={() => resetViewOptions(app, 'calendar', () => notifyCalendarPrefs(app))} onChange={(patch) => {
      if (!writeCalendarPrefs(app, patch)) app.feedback.toast({ key: 'toast.saveFailed', params: { title: tt('nav.calendar') }, tone: 'error' });
    }} />
    <ViewHost
      view="calendar"
      read={{ status: loaded ? 'ready' : 'pending' }}
      population={{ any: model.anyDated, inScope: model.anyDatedInScope }}
      standardActions={{ onAdd: addTask }}
      toolbar={<CalendarToolbar place={place} model={model} />}
      bodyCls="view-body--cal"
      skeleton={<MonthSkeleton />}
      frame={emptyGrid}
      empty={<EmptyState icon="nav.calendar" title={tt('cal.emptyTitle')} body={tt('cal.emptyBody')}
        actions={<Button variant="primary" icon="act.add" label={tt('top.addTask')} onClick={() => app.ui.patch({ overlay: { type: 'quickCapture', preset: capturePreset('calendar', { today }) } })} />} />}
    >
      <div className="cal-root" ref={root}>
      {model.month ? (
        <MonthGrid month={model.month} weekFirst={weekFirst} focusDate={focusDate} drag={drag} chips={chips} dayAddOpen={dayAddOpen}
          onAdd={(d) => openDayAdd(app, d)} onMore={(d) => goToPlace(app, { range: 'day', anchor: d })} />
      ) : null}
      {model.week ? <WeekGrid week={model.week} focusDate={focusDate} drag={drag} chips={chips} dayAddOpen={dayAddOpen} now={nowSpot} onAdd={(d) => openDayAdd(app, d)} /> : null}
      {model.agenda ? <DayAgenda agenda={model.agenda} date={place.anchor} panelTask={panelTask} onAdd={addTask} /> : null}
      </div>
    </ViewHost>
    </>
  );
}
