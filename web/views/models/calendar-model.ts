// Which tasks the calendar shows on which day, in which order, for a month
// grid, a week with hour rows, or one day's agenda.
import { addDays, addMonths, isLocalDate, parseLocalDate, weekdayOf, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import { K } from '../../core/k';
import { dueDateOf, weekStartOf } from '../../core/tasks/due';
import { inProjectScope } from '../../core/tasks/scope';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { projectScopeOf } from './read-queries';
import { taskCardOf, type CardFacts, type TaskCard } from './task-card';
import { weekSpans, type SpanItem, type WeekSpan } from './week-spans';

export const CALENDAR_RANGES = ['month', 'week', 'day'] as const;
export type CalendarRange = (typeof CALENDAR_RANGES)[number];

export const isCalendarRange = (v: unknown): v is CalendarRange => (CALENDAR_RANGES as readonly unknown[]).includes(v);

// Every grid reaches at most six weeks around its anchor, so anchors stay a
// year inside the four-digit years the date type can write.
export const CALENDAR_MIN: LocalDate = '0001-01-01';
export const CALENDAR_MAX: LocalDate = '9998-12-31';

/** A date from a link or storage, inside the calendar's years; anything unreadable gives the fallback. */
export function clampCalendarDate(date: unknown, fallback: LocalDate): LocalDate {
  if (!isLocalDate(date)) return fallback;
  if (date < CALENDAR_MIN) return CALENDAR_MIN;
  return date > CALENDAR_MAX ? CALENDAR_MAX : date;
}

export type CalendarWeek = { readonly first: number; readonly weekend: readonly number[] };

/** A first day outside 0 to 6 counts as Sunday. */
export const weekFirstOf = (first: unknown): number =>
  typeof first === 'number' && Number.isInteger(first) && first >= 0 && first <= 6 ? first : 0;

export type DayCell = {
  readonly date: LocalDate;
  readonly inMonth: boolean;
  readonly today: boolean;
  readonly weekend: boolean;
  readonly chips: readonly TaskCard[];
  readonly count: number;
};

export type MonthModel = { readonly weeks: readonly (readonly DayCell[])[]; readonly spans: readonly (readonly WeekSpan[])[]; readonly spanTasks: readonly TaskCard[] };
export type WeekModel = {
  readonly days: readonly DayCell[];
  readonly timed: readonly (readonly TaskCard[])[];
  readonly allDay: readonly (readonly TaskCard[])[];
  readonly spans: readonly WeekSpan[];
  readonly spanTasks: readonly TaskCard[];
  readonly scrollHour: number;
};
export type AgendaModel = { readonly allDay: readonly TaskCard[]; readonly timed: readonly TaskCard[]; readonly empty: boolean };

export type CalendarModel = {
  readonly range: CalendarRange;
  readonly start: LocalDate;
  readonly end: LocalDate;
  readonly today: LocalDate;
  readonly month: MonthModel | null;
  readonly week: WeekModel | null;
  readonly agenda: AgendaModel | null;
  readonly anyDated: boolean;
  readonly anyDatedInScope: boolean;
  /** Chip ids in display order. */
  readonly order: readonly string[];
};

export type CalendarInput = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly range: CalendarRange;
  readonly anchor: LocalDate;
  readonly week: CalendarWeek;
  readonly scope: string | null;
  readonly showDone: boolean;
  readonly spans: boolean;
  readonly compareTitles: (a: string, b: string) => number;
  readonly facts?: CardFacts;
};

type Dated = { readonly row: TaskRow; readonly due: LocalDate; readonly card: TaskCard };

function datedTasks(i: CalendarInput, today: LocalDate): Dated[] {
  const scope = projectScopeOf(i.model, i.scope);
  const out: Dated[] = [];
  for (const row of i.model.tasks) {
    const due = dueDateOf(row.task);
    if (due === null || !inProjectScope(row.rootId, scope)) continue;
    // Done tasks with a past due date always show; the rest only with show done.
    if (row.task.status === 'done' && !i.showDone && due >= today) continue;
    out.push({ row, due, card: taskCardOf(row, { model: i.model, now: i.now, zone: i.zone, facts: i.facts }) });
  }
  return out;
}

function chipOrder(compareTitles: CalendarInput['compareTitles']) {
  return (a: TaskCard, b: TaskCard): number => {
    const ta = a.due?.time ?? null;
    const tb = b.due?.time ?? null;
    if (ta !== tb) {
      if (ta === null) return -1;
      if (tb === null) return 1;
      return ta < tb ? -1 : 1;
    }
    return compareTitles(a.title, b.title);
  };
}

function chipsByDate(dated: readonly Dated[], order: (a: TaskCard, b: TaskCard) => number): Map<LocalDate, TaskCard[]> {
  const byDate = new Map<LocalDate, TaskCard[]>();
  for (const d of dated) {
    const list = byDate.get(d.due);
    if (list === undefined) byDate.set(d.due, [d.card]);
    else list.push(d.card);
  }
  for (const list of byDate.values()) list.sort(order);
  return byDate;
}

function spanItems(dated: readonly Dated[], on: boolean): SpanItem[] {
  if (!on) return [];
  return dated
    .filter((d) => isLocalDate(d.row.task.startDate) && (d.row.task.startDate as LocalDate) < d.due)
    .map((d) => ({ taskId: d.row.task.id, start: d.row.task.startDate as LocalDate, due: d.due, sortKey: d.row.task.title }));
}

type Ctx = {
  readonly i: CalendarInput;
  readonly today: LocalDate;
  readonly byDate: ReadonlyMap<LocalDate, readonly TaskCard[]>;
  readonly spans: readonly SpanItem[];
  readonly cards: ReadonlyMap<string, TaskCard>;
};

function cellOf(ctx: Ctx, date: LocalDate, inMonth: boolean): DayCell {
  const chips = ctx.byDate.get(date) ?? [];
  return { date, inMonth, today: date === ctx.today, weekend: ctx.i.week.weekend.includes(weekdayOf(date)), chips, count: chips.length };
}

const daysFrom = (start: LocalDate, n: number): LocalDate[] => Array.from({ length: n }, (_, k) => addDays(start, k));

const spanCards = (ctx: Ctx, spans: readonly WeekSpan[]): TaskCard[] => {
  const ids = [...new Set(spans.map((s) => s.taskId))];
  return ids.map((id) => ctx.cards.get(id)).filter((c): c is TaskCard => c !== undefined);
};

function monthOf(ctx: Ctx): Pick<CalendarModel, 'start' | 'end' | 'month' | 'order'> {
  const [y, m] = parseLocalDate(ctx.i.anchor) as [number, number, number];
  const start = `${String(y).padStart(4, '0')}-${String(m).padStart(2, '0')}-01`;
  const gridStart = weekStartOf(start, { firstDay: ctx.i.week.first });
  const monthEnd = addDays(addMonths(start, 1), -1);
  const days = daysFrom(gridStart, 42);
  const weeks = Array.from({ length: 6 }, (_, r) => days.slice(r * 7, r * 7 + 7).map((d) => cellOf(ctx, d, d >= start && d <= monthEnd)));
  const spans = weeks.map((row) => (ctx.spans.length === 0 ? [] : weekSpans(row.map((c) => c.date), ctx.spans)));
  return {
    start, end: days[41] as LocalDate,
    month: { weeks, spans, spanTasks: spanCards(ctx, spans.flat()) },
    order: weeks.flat().flatMap((c) => c.chips.map((chip) => chip.id)),
  };
}

function weekOf(ctx: Ctx): Pick<CalendarModel, 'start' | 'end' | 'week' | 'order'> {
  const start = weekStartOf(ctx.i.anchor, { firstDay: ctx.i.week.first });
  const dates = daysFrom(start, 7);
  const days = dates.map((d) => cellOf(ctx, d, true));
  const timed = days.map((c) => c.chips.filter((chip) => chip.due?.time != null));
  const allDay = days.map((c) => c.chips.filter((chip) => chip.due?.time == null));
  const hours = timed.flat().map((chip) => Number((chip.due?.time ?? '').slice(0, 2)));
  const spans = ctx.spans.length === 0 ? [] : weekSpans(dates, ctx.spans);
  return {
    start, end: dates[6] as LocalDate,
    week: { days, timed, allDay, spans, spanTasks: spanCards(ctx, spans), scrollHour: Math.min(K.weekViewScrollHour, ...hours) },
    order: days.flatMap((c) => c.chips.map((chip) => chip.id)),
  };
}

function agendaOf(ctx: Ctx, order: (a: TaskCard, b: TaskCard) => number): Pick<CalendarModel, 'start' | 'end' | 'agenda' | 'order'> {
  const date = ctx.i.anchor;
  const own = ctx.byDate.get(date) ?? [];
  // A span that ends on the day is already there as its own chip.
  const covering = ctx.spans
    .filter((s) => s.start <= date && s.due > date)
    .map((s) => ctx.cards.get(s.taskId))
    .filter((c): c is TaskCard => c !== undefined);
  const all = [...own, ...covering].sort(order);
  const coveringIds = new Set(covering.map((c) => c.id));
  const allDay = all.filter((c) => c.due?.time == null || coveringIds.has(c.id));
  const timed = all.filter((c) => c.due?.time != null && !coveringIds.has(c.id));
  return { start: date, end: date, agenda: { allDay, timed, empty: all.length === 0 }, order: [...allDay, ...timed].map((c) => c.id) };
}

export function calendarModel(i: CalendarInput): CalendarModel {
  const today = localDateOf(i.now, i.zone);
  const order = chipOrder(i.compareTitles);
  const dated = datedTasks(i, today);
  const ctx: Ctx = { i, today, byDate: chipsByDate(dated, order), spans: spanItems(dated, i.spans), cards: new Map(dated.map((d) => [d.card.id, d.card])) };
  const base = { range: i.range, today, month: null, week: null, agenda: null };
  const population = {
    anyDated: i.model.tasks.some((r) => dueDateOf(r.task) !== null),
    anyDatedInScope: i.scope === null
      ? i.model.tasks.some((r) => dueDateOf(r.task) !== null)
      : (() => {
        const scope = projectScopeOf(i.model, i.scope);
        return i.model.tasks.some((r) => dueDateOf(r.task) !== null && inProjectScope(r.rootId, scope));
      })(),
  };
  switch (i.range) {
    case 'month': return { ...base, ...population, ...monthOf(ctx) };
    case 'week': return { ...base, ...population, ...weekOf(ctx) };
    case 'day': return { ...base, ...population, ...agendaOf(ctx, order) };
  }
}
