import { describe, expect, it } from 'vitest';
import { csvBytes, csvField, csvFileName, dashboardCsvRows, encodeCsv, type CsvLabels } from './dashboard-csv';
import { dashboardModel } from './dashboard-stats';
import { done, input, task, TODAY } from './testing/dashboard-fixtures';

const labels = (over: Partial<CsvLabels> = {}): CsvLabels => ({
  tt: (key, params) => (params ? `${key}(${Object.values(params).join(',')})` : key),
  projectName: (id) => ({ p1: '=SUM(1)', p2: 'Home, garden' })[id] ?? null,
  scope: '',
  ...over,
});

describe('CSV cells', () => {
  // A leading formula character must never reach a spreadsheet as a formula; numbers stay numbers.
  it.each([
    ['a formula', '=SUM(1)', "'=SUM(1)"],
    ['a plus sign', '+1', "'+1"],
    ['a minus sign', '-1', "'-1"],
    ['an at sign', '@cmd', "'@cmd"],
    ['a tab', '\tx', "'\tx"],
    ['spaces, then a formula', '  =SUM(1)', "'  =SUM(1)"],
    ['a no-break space, then a plus sign', '\u00a0+1', "'\u00a0+1"],
    ['a carriage return', '\rx', `"'\rx"`],
    ['a comma', 'Home, garden', '"Home, garden"'],
    ['a double quote', 'say "hi"', '"say ""hi"""'],
    ['a line feed', 'a\nb', '"a\nb"'],
    ['plain text', 'Remaining', 'Remaining'],
    ['a negative number', -3, '-3'],
    ['a decimal', 4.3, '4.3'],
    ['a date', '2026-03-05', '2026-03-05'],
  ])('writes %s', (_label, cell, written) => {
    expect(csvField(cell)).toBe(written);
  });

  it('starts with a byte order mark and ends every row, the last too, with CR LF', () => {
    const text = encodeCsv([['a', 1], ['b', 2]]);
    expect(text).toBe('\ufeffa,1\r\nb,2\r\n');
    expect([...csvBytes([['é']]).slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  });

  it('names the file by period and local date', () => {
    expect(csvFileName(30, '2026-03-05')).toBe('nivora-dashboard-30d-2026-03-05.csv');
  });
});

describe('CSV rows', () => {
  const tasks = [task('a', { status: 'done', tags: ['=cmd'] }), task('b', { dueDate: TODAY }), task('c')];
  const home = { a: 'l_p1', b: 'l_p2' };
  const events = [done('a', TODAY, { listIds: ['l_p1'], points: 2 })];

  it('writes the header, then the sections in order, with an empty scope column without a scope', () => {
    const rows = dashboardCsvRows(dashboardModel(input(tasks, { home, events })), labels());
    expect(rows[0]).toEqual(['section_id', 'section', 'metric_id', 'metric', 'value', 'unit', 'period_start', 'period_end', 'scope']);
    const sections = [...new Set(rows.slice(1).map((r) => r[0]))];
    expect(sections).toEqual(['now', 'next_2_weeks', 'trends', 'priority', 'breakdown']);
    expect(rows.slice(1).every((r) => r.length === 9 && r[8] === '')).toBe(true);
    expect(rows[1]).toEqual(['now', 'dash.now', 'remaining', 'dash.remaining', 2, 'tasks', '', '', '']);
    expect(rows.find((r) => r[2] === `busiest_days:${TODAY}`)).toEqual(['next_2_weeks', 'dash.next(2)', `busiest_days:${TODAY}`, `dash.busiest · ${TODAY}`, 1, 'tasks', TODAY, TODAY, '']);
    expect(rows.find((r) => r[2] === 'verdict')?.[4]).toBe('onTrack');
  });

  it('guards a project named like a formula and quotes a name with a comma', () => {
    const rows = dashboardCsvRows(dashboardModel(input(tasks, { home, events })), labels());
    const text = encodeCsv(rows);
    expect(text).toContain(`breakdown,dash.breakdown,project_progress_done:p1,dash.projectProgress · =SUM(1),1,tasks,,,\r\n`);
    expect(text).toContain('"dash.projectProgress · Home, garden"');
    expect(text).toContain(`breakdown,dash.breakdown,tag_done:=cmd,dash.byTag · =cmd,1,tasks,,,\r\n`);
    expect(text).toContain('project_progress_done:none,dash.projectProgress · ws.noProject,0,tasks');
    const scoped = encodeCsv(dashboardCsvRows(dashboardModel(input(tasks, { home, events, scope: 'p1' })), labels({ scope: '=SUM(1)' })));
    expect(scoped.split('\r\n').slice(1, -1).every((line) => line.endsWith(",'=SUM(1)"))).toBe(true);
  });

  it('has 13 completed rows named by both dates over 90 days, and time to finish only when known', () => {
    const rows = dashboardCsvRows(dashboardModel(input(tasks, { home, events, period: 90 })), labels());
    const completed = rows.filter((r) => String(r[2]).startsWith('completed_per_day:'));
    expect(completed).toHaveLength(13);
    expect(completed[0]?.slice(2, 8)).toEqual(['completed_per_day:2025-12-06/2025-12-11', 'dash.completedPerDay · 2025-12-06/2025-12-11', 0, 'tasks', '2025-12-06', '2025-12-11']);
    expect(rows.some((r) => r[2] === 'time_to_finish_median')).toBe(true);
    const empty = dashboardCsvRows(dashboardModel(input([])), labels());
    expect(empty.some((r) => String(r[2]).startsWith('time_to_finish'))).toBe(false);
    expect(empty.filter((r) => r[0] === 'breakdown')).toEqual([]);
    expect(empty.filter((r) => r[0] === 'priority').map((r) => r[2])).toEqual(['priority_do', 'priority_schedule', 'priority_delegate', 'priority_drop', 'priority_none']);
  });
});
