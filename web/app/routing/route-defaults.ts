// Where a view opens when no route names its place, and the route a typed or
// launched path leads to, with the calendar and workspace links that carry
// no full place of their own.
import { isLocalDate } from '../../core/calendar/local-date';
import { calendarPeriods, panelOf, scopeOf, withPanel, withScope, type CalendarPeriod, type Route, type View } from './route';
import { parseRoute, parseRouteWithSettings } from './route-path';

/** A view's place: its last one (with its panel), else its default, in the current scope. */
export function defaultRouteOf(view: View, last: Route | undefined, scope: string | undefined, today: () => string): Route {
  let route: Route;
  switch (view) {
    case 'settings':
      route = { view: 'settings', section: last?.view === 'settings' ? last.section : 'appearance' };
      break;
    case 'workspace':
      route = last ?? { view: 'workspace', list: 'all' };
      break;
    case 'calendar':
      route = last ?? { view: 'calendar', options: { calendar: { period: 'month', date: today() } } };
      break;
    case 'board':
    case 'timeline':
    case 'dashboard':
    case 'activity':
      route = last ?? { view };
      break;
    default:
      route = { view } as Route;
  }
  const scoped = withScope(route, scope);
  return last && panelOf(last) ? withPanel(scoped, panelOf(last)) : withPanel(scoped, undefined);
}

/** A calendar link whose period or date does not read: the default period, or today. */
function calendarOfLink(path: string, today: () => string): Route | null {
  const [period, date, ...rest] = path.split('/').slice(2);
  if (rest.length > 0) return null;
  const known = (calendarPeriods as readonly string[]).includes(period ?? '') ? (period as CalendarPeriod) : 'month';
  return { view: 'calendar', options: { calendar: { period: known, date: isLocalDate(date) ? date : today() } } };
}

export function routeForPath(text: string, defaultRoute: (view: View) => Route, today: () => string): Route {
  const parsed = parseRouteWithSettings(text);
  if (parsed.view !== 'notFound') return parsed;
  const cleaned = '/' + (text.split('#')[0] ?? '').replace(/^\/+/, '');
  const mark = cleaned.indexOf('?');
  const path = (mark < 0 ? cleaned : cleaned.slice(0, mark)).replace(/\/+$/, '');
  const calendarLink = path.startsWith('/calendar/') ? calendarOfLink(path, today) : null;
  if (path !== '/calendar' && path !== '/workspace' && calendarLink === null) return parsed;
  const query = new URLSearchParams(mark < 0 ? '' : cleaned.slice(mark + 1));
  // The query's project and task are checked by parsing them on a plain view.
  const placed = parseRoute(`/upcoming${mark < 0 ? '' : cleaned.slice(mark)}`);
  let route = calendarLink ?? defaultRoute(path === '/calendar' ? 'calendar' : 'workspace');
  if (query.has('project')) route = withScope(route, scopeOf(placed));
  if (query.has('task')) route = withPanel(route, panelOf(placed));
  return route;
}
