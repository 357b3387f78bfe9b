import { describe, expect, it } from 'vitest';
import { normalizeRoute, type Route } from './route';
import { formatRoute, parseRoute, parseRouteWithSettings, parseSettingsTarget, rewriteSettingsPath } from './route-path';

describe('parseRoute', () => {
  // Boundaries of each view's segments, dates, options and the query's ids.
  it.each<[string, string, Route]>([
    ['the root', '/', { view: 'upcoming' }],
    ['the empty text', '', { view: 'upcoming' }],
    ['a root with scope and panel', '/?project=p1&task=t1', { view: 'upcoming', scope: 'p1', panel: { taskId: 't1' } }],
    ['a leap day', '/calendar/week/2024-02-29', { view: 'calendar', options: { calendar: { period: 'week', date: '2024-02-29' } } }],
    ['a repeated activity kind', '/activity?filter=status,edits,status', { view: 'activity', options: { activity: { filter: ['status', 'edits'] } } }],
    ['an unknown activity kind', '/activity?filter=status,bogus', { view: 'activity' }],
    ['kinds out of table order', '/activity?filter=comments,status', { view: 'activity', options: { activity: { filter: ['status', 'comments'] } } }],
    ['a timeline with one valid option', '/timeline?zoom=weeks&from=2024-13-01', { view: 'timeline', options: { timeline: { zoom: 'weeks' } } }],
    ['a dashboard period', '/dashboard?period=30', { view: 'dashboard', options: { dashboard: { period: 30 } } }],
    ['a dashboard period that is not exact', '/dashboard?period=030', { view: 'dashboard' }],
    ['a board group', '/board?group=urgency', { view: 'board', options: { board: { group: 'urgency' } } }],
    ['a list with an encoded id', '/workspace/lists/l%2D1', { view: 'workspace', list: 'l-1' }],
    ['all lists with a trailing slash', '/workspace/all/', { view: 'workspace', list: 'all' }],
    ['a smart list', '/workspace/smart/s1#frag', { view: 'workspace', smart: 's1' }],
    ['a settings section with scope', '/settings/security?project=p2', { view: 'settings', section: 'security', scope: 'p2' }],
    ['an invitation code', '/join/ABCD-EFGH', { view: 'join', code: 'ABCD-EFGH' }],
    ['a task', '/tasks/t1', { view: 'task', taskId: 't1' }],
    ['an invalid scope is ignored', '/matrix?project=a%2Fb', { view: 'matrix' }],
    ['leading slashes collapse', '///upcoming', { view: 'upcoming' }],
  ])('parses %s', (_label, text, route) => {
    expect(parseRoute(text)).toEqual(route);
  });

  it.each([
    ['the workspace alone', '/workspace'],
    ['a day that does not exist', '/calendar/week/2024-02-30'],
    ['an unknown period', '/calendar/year/2024-02-01'],
    ['a task id with a slash', '/tasks/a%2Fb'],
    ['a dot id', '/workspace/lists/..'],
    ['an empty segment', '/workspace//all'],
    ['a bad percent escape', '/tasks/%E0%A4%A'],
    ['four segments', '/a/b/c/d'],
    ['a settings alias', '/settings/pin'],
    ['a short invitation code', '/join/ABC-DEF'],
    ['two hyphens in a code', '/join/AB-CD-EFGH'],
    ['a view with an extra segment', '/board/x'],
  ])('does not find %s', (_label, text) => {
    expect(parseRoute(text).view).toBe('notFound');
  });

  it('never lets a backslash reach a segment', () => {
    const route = parseRoute('/tasks/a\\b');
    expect(route).toEqual({ view: 'notFound', path: '/tasks/a%5Cb' });
    expect(parseRoute('\\\\evil/upcoming').view).toBe('notFound');
  });

  it('cuts the path of a not-found route to 2048 characters', () => {
    const route = parseRoute('/x' + 'y'.repeat(5000));
    expect(route.view === 'notFound' && route.path.length).toBe(2048);
  });
});

describe('formatRoute', () => {
  it.each<[string, Route, string]>([
    ['a board with group and scope', { view: 'board', options: { board: { group: 'priority' } }, scope: 'p1' }, '/board?group=priority&project=p1'],
    ['an activity filter keeps its commas', { view: 'activity', options: { activity: { filter: ['status', 'time'] } } }, '/activity?filter=status,time'],
    ['a list id is encoded', { view: 'workspace', list: 'a b' }, '/workspace/lists/a%20b'],
    ['a timeline with both options and a panel', { view: 'timeline', options: { timeline: { zoom: 'days', from: '2024-01-01' } }, panel: { taskId: 't' } }, '/timeline?zoom=days&from=2024-01-01&task=t'],
    ['a not-found path starting with two slashes', { view: 'notFound', path: '//evil.example' }, '/'],
    ['a not-found path', { view: 'notFound', path: '/nowhere' }, '/nowhere'],
    ['settings drop a panel', { view: 'settings', section: 'ai', scope: 'p' }, '/settings/ai?project=p'],
  ])('formats %s', (_label, route, path) => {
    expect(formatRoute(route)).toBe(path);
  });

  it.each([
    '/', '/workspace/all?project=p1&task=t1', '/workspace/lists/l1', '/workspace/smart/s1', '/calendar/day/0001-01-01',
    '/board?group=status', '/timeline?zoom=months&from=2024-02-29', '/dashboard?period=90', '/activity?filter=all',
    '/settings/backup', '/templates?project=p', '/join/ABCD1234', '/tasks/t.1',
  ])('round-trips %s', (path) => {
    expect(formatRoute(parseRoute(path))).toBe(path === '/' ? '/upcoming' : path);
  });
});

describe('normalizeRoute', () => {
  it.each<[string, Route, Route]>([
    ['an empty activity filter means all', { view: 'activity', options: { activity: { filter: [] } } }, { view: 'activity', options: { activity: { filter: 'all' } } }],
    ['a panel without a task goes', { view: 'upcoming', panel: { taskId: '' } }, { view: 'upcoming' }],
    ['a main view keeps its panel', { view: 'matrix', panel: { taskId: 't' } }, { view: 'matrix', panel: { taskId: 't' } }],
  ])('%s', (_label, route, expected) => {
    expect(normalizeRoute(route)).toEqual(expected);
  });

  it('drops a panel smuggled onto a settings route', () => {
    const route = { view: 'settings', section: 'ai', panel: { taskId: 't' } } as unknown as Route;
    expect(normalizeRoute(route)).toEqual({ view: 'settings', section: 'ai' });
  });
});

describe('settings targets', () => {
  it.each([
    ['an alias with a row', 'settings:pin#autoLock', { section: 'security', row: 'autoLock', rewrite: true }],
    ['a section', 'settings:backup', { section: 'backup', rewrite: false }],
    ['a row that is not a name', 'settings:ai#1bad', { section: 'ai', rewrite: false }],
    ['about', 'about', { section: 'about', rewrite: true }],
    ['an unknown section', 'settings:bogus', undefined],
    ['another text', 'preferences:ai', undefined],
    // Names every object inherits are no sections.
    ['constructor', 'settings:constructor', undefined],
    ['toString', 'settings:toString', undefined],
    ['__proto__', 'settings:__proto__', undefined],
    ['hasOwnProperty with a row', 'settings:hasOwnProperty#x', undefined],
  ])('parses %s', (_label, text, target) => {
    expect(parseSettingsTarget(text)).toEqual(target);
  });

  it.each([
    ['/settings', '/settings/appearance'],
    ['/settings/?project=p', '/settings/appearance?project=p'],
    ['/settings/pin#autoLock', '/settings/security#autoLock'],
    ['/about', '/settings/about'],
    ['/settings/ai', undefined],
    ['/settings/bogus', undefined],
    ['/settings/constructor', undefined],
    ['/settings/__proto__', undefined],
  ])('rewrites %s', (text, rewritten) => {
    expect(rewriteSettingsPath(text)).toBe(rewritten);
  });

  it('opens an aliased settings path on its section', () => {
    expect(parseRouteWithSettings('/settings/pin')).toEqual({ view: 'settings', section: 'security' });
  });
});
