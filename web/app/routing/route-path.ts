// Paths of routes: parsing never fails (unknown text is "not found"), and
// two routes are the same place exactly when their formatted paths are equal.
import { K } from '../../core/k';
import { isValidId } from '../../core/ids';
import { isLocalDate } from '../../core/calendar/local-date';
import {
  activityKinds, boardGroups, calendarPeriods, dashboardPeriods, settingsAliases, settingsSections, timelineZooms,
  type ActivityFilter, type ActivityKind, type Panel, type Route, type SettingsSection, type ViewOptions,
} from './route';

const NOT_FOUND_MAX = 2048;

const isRouteId = (value: string | null | undefined): value is string =>
  isValidId(value) && value !== '.' && value !== '..';

const oneOf = <T extends string | number>(options: readonly T[], value: unknown): value is T =>
  (options as readonly unknown[]).includes(value);

export function isSettingsSection(value: unknown): value is SettingsSection {
  return oneOf(settingsSections, value);
}

/** Letters and digits with at most one inner hyphen, of the invitation code length. */
export function isInviteCode(value: string): boolean {
  return /^[A-Za-z0-9]+(-[A-Za-z0-9]+)?$/.test(value) && value.replace('-', '').length === K.inviteCodeLen;
}

function decodeSegment(segment: string): string | null {
  if (segment === '') return null;
  try {
    return decodeURIComponent(segment);
  } catch {
    return null;
  }
}

/** Step 1 of parsing: no fragment, no backslash, exactly one leading slash. */
function cleanText(text: string): string {
  const hash = text.indexOf('#');
  const noFragment = hash < 0 ? text : text.slice(0, hash);
  return '/' + noFragment.replaceAll('\\', '%5C').replace(/^\/+/, '');
}

function activityFilterOf(value: string | null): ActivityFilter | undefined {
  if (value === null) return undefined;
  if (value === 'all') return 'all';
  const asked = value.split(',');
  if (!asked.every((kind) => oneOf(activityKinds, kind))) return undefined;
  return activityKinds.filter((kind) => asked.includes(kind)) as ActivityKind[];
}

function optionsOf(view: string, query: URLSearchParams): ViewOptions | undefined {
  switch (view) {
    case 'board': {
      const group = query.get('group');
      return oneOf(boardGroups, group) ? { board: { group } } : undefined;
    }
    case 'timeline': {
      const zoom = query.get('zoom');
      const from = query.get('from');
      const timeline = {
        ...(oneOf(timelineZooms, zoom) ? { zoom } : {}),
        ...(isLocalDate(from) ? { from } : {}),
      };
      return Object.keys(timeline).length > 0 ? { timeline } : undefined;
    }
    case 'dashboard': {
      const period = Number(query.get('period'));
      return ['7', '30', '90'].includes(query.get('period') ?? '') && oneOf(dashboardPeriods, period)
        ? { dashboard: { period } }
        : undefined;
    }
    case 'activity': {
      const filter = activityFilterOf(query.get('filter'));
      return filter === undefined ? undefined : { activity: { filter } };
    }
    default:
      return undefined;
  }
}

type Placement = { scope?: string; panel?: Panel };

function match(segments: readonly string[], query: URLSearchParams, placed: Placement): Route | null {
  const scoped = placed.scope === undefined ? {} : { scope: placed.scope };
  const [first, second, third] = segments;
  if (segments.length === 0) return { view: 'upcoming', ...placed };
  if (segments.length > 3) return null;
  switch (first) {
    case 'upcoming':
    case 'matrix':
      return segments.length === 1 ? { view: first, ...placed } : null;
    case 'board':
    case 'timeline':
    case 'dashboard':
    case 'activity': {
      if (segments.length !== 1) return null;
      const options = optionsOf(first, query);
      // The option member matches the view by construction.
      return { view: first, ...(options ? { options } : {}), ...placed } as Route;
    }
    case 'calendar':
      return segments.length === 3 && oneOf(calendarPeriods, second) && isLocalDate(third)
        ? { view: 'calendar', options: { calendar: { period: second, date: third } }, ...placed }
        : null;
    case 'workspace':
      if (segments.length === 2 && second === 'all') return { view: 'workspace', list: 'all', ...placed };
      if (segments.length === 3 && second === 'lists' && isRouteId(third)) return { view: 'workspace', list: third, ...placed };
      if (segments.length === 3 && second === 'smart' && isRouteId(third)) return { view: 'workspace', smart: third, ...placed };
      return null;
    case 'tasks':
      return segments.length === 2 && isRouteId(second) ? { view: 'task', taskId: second } : null;
    case 'settings':
      return segments.length === 2 && isSettingsSection(second) ? { view: 'settings', section: second, ...scoped } : null;
    case 'sharing':
    case 'templates':
    case 'about':
      return segments.length === 1 ? { view: first, ...scoped } : null;
    case 'join':
      return segments.length === 2 && second !== undefined && isInviteCode(second) ? { view: 'join', code: second } : null;
    default:
      return null;
  }
}

export function parseRoute(text: string): Route {
  const cleaned = cleanText(text);
  const mark = cleaned.indexOf('?');
  let path = mark < 0 ? cleaned : cleaned.slice(0, mark);
  const query = new URLSearchParams(mark < 0 ? '' : cleaned.slice(mark + 1));
  if (path.length > 1 && path.endsWith('/')) path = path.slice(0, -1);
  const raw = path === '/' ? [] : path.slice(1).split('/');
  const segments = raw.map(decodeSegment);
  const project = query.get('project');
  const task = query.get('task');
  const placed: Placement = {
    ...(isRouteId(project) ? { scope: project } : {}),
    ...(isRouteId(task) ? { panel: { taskId: task } } : {}),
  };
  const route = segments.every((s): s is string => s !== null) ? match(segments, query, placed) : null;
  return route ?? { view: 'notFound', path: cleaned.slice(0, NOT_FOUND_MAX) };
}

const enc = encodeURIComponent;

function withQuery(path: string, pairs: readonly (readonly [string, string | number | undefined])[]): string {
  const parts = pairs
    .filter((pair): pair is readonly [string, string | number] => pair[1] !== undefined)
    .map(([key, value]) => `${key}=${enc(String(value)).replaceAll('%2C', ',')}`);
  return parts.length === 0 ? path : `${path}?${parts.join('&')}`;
}

export function formatRoute(route: Route): string {
  const scope = 'scope' in route ? route.scope : undefined;
  const task = 'panel' in route ? route.panel?.taskId : undefined;
  const placed = [['project', scope], ['task', task]] as const;
  switch (route.view) {
    case 'workspace': {
      const path = 'smart' in route ? `/workspace/smart/${enc(route.smart)}` : route.list === 'all' ? '/workspace/all' : `/workspace/lists/${enc(route.list)}`;
      return withQuery(path, placed);
    }
    case 'upcoming':
    case 'matrix':
      return withQuery(`/${route.view}`, placed);
    case 'calendar': {
      const { period, date } = route.options.calendar;
      return withQuery(`/calendar/${period}/${date}`, placed);
    }
    case 'board':
      return withQuery('/board', [['group', route.options?.board?.group], ...placed]);
    case 'timeline':
      return withQuery('/timeline', [['zoom', route.options?.timeline?.zoom], ['from', route.options?.timeline?.from], ...placed]);
    case 'dashboard':
      return withQuery('/dashboard', [['period', route.options?.dashboard?.period], ...placed]);
    case 'activity': {
      const filter = route.options?.activity?.filter;
      return withQuery('/activity', [['filter', Array.isArray(filter) ? filter.join(',') : (filter as string | undefined)], ...placed]);
    }
    case 'settings':
      return withQuery(`/settings/${route.section}`, [['project', scope]]);
    case 'sharing':
    case 'templates':
    case 'about':
      return withQuery(`/${route.view}`, [['project', scope]]);
    case 'join':
      return `/join/${enc(route.code)}`;
    case 'task':
      return `/tasks/${enc(route.taskId)}`;
    case 'notFound':
      return route.path.startsWith('/') && !route.path.startsWith('//') ? route.path : '/';
  }
}

export type SettingsTarget = { readonly section: SettingsSection; readonly row?: string; readonly rewrite: boolean };

const ROW_NAME = /^[A-Za-z][A-Za-z0-9_-]{0,63}$/;

function sectionOf(name: string): { section: SettingsSection; alias: boolean } | undefined {
  if (isSettingsSection(name)) return { section: name, alias: false };
  // Own keys only: "constructor" or "__proto__" must not reach the object prototype.
  if (!Object.hasOwn(settingsAliases, name)) return undefined;
  return { section: settingsAliases[name] as SettingsSection, alias: true };
}

function rowOf(text: string | undefined): string | undefined {
  if (text === undefined) return undefined;
  const decoded = decodeSegment(text);
  return decoded !== null && ROW_NAME.test(decoded) ? decoded : undefined;
}

/** "about", or "settings:" + a section or alias, with an optional "#" row. */
export function parseSettingsTarget(text: string): SettingsTarget | undefined {
  if (text === 'about') return { section: 'about', rewrite: true };
  if (!text.startsWith('settings:')) return undefined;
  const rest = text.slice('settings:'.length);
  const hash = rest.indexOf('#');
  const found = sectionOf(hash < 0 ? rest : rest.slice(0, hash));
  if (!found) return undefined;
  const row = rowOf(hash < 0 ? undefined : rest.slice(hash + 1));
  return { section: found.section, ...(row === undefined ? {} : { row }), rewrite: found.alias };
}

/**
 * Settings paths the navigation rewrites before parsing: "/settings" alone,
 * "/settings/" + an alias and "/about" open "/settings/" + the section,
 * keeping the query and the "#" row they came with. Undefined when the text
 * needs no rewrite.
 */
export function rewriteSettingsPath(text: string): string | undefined {
  const hash = text.indexOf('#');
  const fragment = hash < 0 ? '' : text.slice(hash);
  const body = cleanText(text);
  const mark = body.indexOf('?');
  const path = (mark < 0 ? body : body.slice(0, mark)).replace(/\/+$/, '') || '/';
  const query = mark < 0 ? '' : body.slice(mark);
  let section: SettingsSection | undefined;
  if (path === '/settings') section = 'appearance';
  else if (path === '/about') section = 'about';
  else if (path.startsWith('/settings/')) {
    const found = sectionOf(path.slice('/settings/'.length));
    if (found?.alias) section = found.section;
  }
  return section === undefined ? undefined : `/settings/${section}${query}${fragment}`;
}

/** `parseRoute` after the settings rewrites. */
export function parseRouteWithSettings(text: string): Route {
  return parseRoute(rewriteSettingsPath(text) ?? text);
}
