// The dashboard's figures as a CSV file: one row per figure, UTF-8 with a
// byte order mark, CR LF after every row, and text cells made safe to open
// in a spreadsheet.
import type { LocalDate } from '../../core/calendar/local-date';
import type { DashboardModel, DashboardPeriod } from './dashboard-stats';
import { mixKeys } from './stats-breakdown';

export const csvColumns = Object.freeze([
  'section_id', 'section', 'metric_id', 'metric', 'value', 'unit', 'period_start', 'period_end', 'scope',
] as const);

export type CsvCell = string | number;
export type CsvRow = readonly CsvCell[];

export type CsvLabels = {
  /** A plain text of the current language. */
  readonly tt: (key: string, params?: Readonly<Record<string, string | number>>) => string;
  readonly projectName: (id: string) => string | null;
  /** The scope project's name; "" without a scope. */
  readonly scope: string;
};

export const csvMediaType = 'text/csv;charset=utf-8';

export const csvFileName = (period: DashboardPeriod, today: LocalDate) => `nivora-dashboard-${period}d-${today}.csv`;

// A spreadsheet runs a cell that starts with one of these as a formula, and some trim the blanks before it.
const FORMULA_LEAD = /^[\t\r]|^\s*[=+\-@]/;

/** One cell as written: numbers as they are, text guarded against formulas and quoted when it must be. */
export function csvField(cell: CsvCell): string {
  if (typeof cell === 'number') return String(cell);
  const text = FORMULA_LEAD.test(cell) ? `'${cell}` : cell;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function encodeCsv(rows: readonly CsvRow[]): string {
  return '\ufeff' + rows.map((row) => row.map(csvField).join(',') + '\r\n').join('');
}

export const csvBytes = (rows: readonly CsvRow[]): Uint8Array => new TextEncoder().encode(encodeCsv(rows));

const composed = (first: string, second: string) => (second === '' ? first : `${first} · ${second}`);

type Section = { readonly id: string; readonly label: string };
type RowOf = (metricId: string, metric: string, value: CsvCell, unit: string, from?: string, to?: string) => CsvRow;

function rowMaker(labels: CsvLabels, section: Section): RowOf {
  return (metricId, metric, value, unit, from = '', to = '') => [section.id, section.label, metricId, metric, value, unit, from, to, labels.scope];
}

function nowRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  const { tt } = labels;
  const row = rowMaker(labels, { id: 'now', label: tt('dash.now') });
  const n = m.now;
  return [
    row('remaining', tt('dash.remaining'), n.remaining, 'tasks'),
    row('in_progress', tt('status.wip'), n.inProgress, 'tasks'),
    row('overdue', tt('due.overdue'), n.overdue, 'tasks'),
    row('done_this_week', tt('sum.doneWeek'), n.doneThisWeek, 'tasks'),
    row('completion_done', tt('dash.completion'), n.completion.done, 'tasks'),
    row('completion_total', tt('dash.completion'), n.completion.total, 'tasks'),
    row('due_today', tt('sum.dueToday'), n.dueToday, 'tasks'),
    row('points_done', tt('dash.pointsDone'), n.points.done, 'points'),
    row('points_total', tt('dash.pointsDone'), n.points.total, 'points'),
  ];
}

function nextRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  const { tt } = labels;
  const row = rowMaker(labels, { id: 'next_2_weeks', label: tt('dash.next', { n: 2 }) });
  return [
    ...m.busiestDays.map((d) => row(`busiest_days:${d.date}`, composed(tt('dash.busiest'), d.date), d.due, 'tasks', d.date, d.date)),
    row('verdict', tt('dash.canFinish'), m.verdict.verdict, 'verdict'),
  ];
}

function trendRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  const { tt } = labels;
  const row = rowMaker(labels, { id: 'trends', label: tt('dash.trends') });
  const out: CsvRow[] = m.completed.map((b) => {
    const name = b.from === b.to ? b.from : `${b.from}/${b.to}`;
    return row(`completed_per_day:${name}`, composed(tt('dash.completedPerDay'), name), b.count, 'tasks', b.from, b.to);
  });
  if (m.timeToFinish) {
    out.push(row('time_to_finish_median', composed(tt('dash.timeToFinish'), tt('dash.median')), m.timeToFinish.median, 'days'));
    out.push(row('time_to_finish_average', composed(tt('dash.timeToFinish'), tt('dash.average')), m.timeToFinish.average, 'days'));
  }
  out.push(
    row('on_time', composed(tt('dash.onTime'), tt('dash.onTimeKey')), m.onTime.onTime, 'tasks'),
    row('late', composed(tt('dash.onTime'), tt('dash.lateKey')), m.onTime.late, 'tasks'),
    row('on_time_percent', tt('dash.onTime'), m.onTime.percent, 'percent'),
    ...m.pointsPerWeek.map((w) => row(`points_per_week:${w.weekStart}`, composed(tt('dash.pointsPerWeek'), w.weekStart), w.points, 'points', w.weekStart, w.weekStart)),
    ...m.timeVsEstimate.map((e) => row(`time_vs_estimate:${e.projectId}`, composed(tt('time.vsEstimate'), labels.projectName(e.projectId) ?? e.projectId), e.percent, 'percent')),
  );
  return out;
}

function priorityRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  const { tt } = labels;
  const row = rowMaker(labels, { id: 'priority', label: tt('dash.byPriority') });
  return mixKeys.map((k) => row(`priority_${k}`, composed(tt('dash.priorityMix'), tt(`prio.${k}`)), m.priorityMix[k].tasks, 'tasks'));
}

const PROJECT_FIGURES = [
  ['project_progress_done:', 'done', 'tasks'], ['project_progress_total:', 'total', 'tasks'],
  ['project_progress_points_done:', 'pointsDone', 'points'], ['project_progress_points_total:', 'pointsTotal', 'points'],
  ['project_progress_overdue:', 'overdue', 'tasks'], ['project_progress_due_soon:', 'dueSoon', 'tasks'],
  ['project_progress_period_done:', 'periodDone', 'tasks'], ['project_progress_period_points:', 'periodPoints', 'points'],
] as const;

const TAG_FIGURES = [
  ['tag_done:', 'done', 'tasks'], ['tag_total:', 'total', 'tasks'],
  ['tag_period_done:', 'periodDone', 'tasks'], ['tag_period_points:', 'periodPoints', 'points'],
] as const;

function breakdownRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  const { tt } = labels;
  const row = rowMaker(labels, { id: 'breakdown', label: tt('dash.breakdown') });
  const out: CsvRow[] = [];
  for (const p of [...m.projects, ...(m.noProject ? [m.noProject] : [])]) {
    const id = p.projectId ?? 'none';
    const name = p.projectId === null ? tt('ws.noProject') : (labels.projectName(p.projectId) ?? p.projectId);
    for (const [prefix, field, unit] of PROJECT_FIGURES) out.push(row(prefix + id, composed(tt('dash.projectProgress'), name), p[field], unit));
  }
  for (const t of [...m.tags, ...(m.noTag ? [m.noTag] : [])]) {
    const name = t.tag ?? tt('dash.noTag');
    for (const [prefix, field, unit] of TAG_FIGURES) out.push(row(prefix + (t.tag ?? 'none'), composed(tt('dash.byTag'), name), t[field], unit));
  }
  return out;
}

/** Every row of the export, the column names first. */
export function dashboardCsvRows(m: DashboardModel, labels: CsvLabels): CsvRow[] {
  return [csvColumns, ...nowRows(m, labels), ...nextRows(m, labels), ...trendRows(m, labels), ...priorityRows(m, labels), ...breakdownRows(m, labels)];
}
