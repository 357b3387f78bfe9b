// The main window's remembered place: what of a route is worth storing, and
// where a stored path may still lead at the next launch.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Route } from '../../app/routing/route';
import { formatRoute, parseRoute } from '../../app/routing/route-path';

const unstorable: ReadonlySet<string> = new Set(['task', 'join', 'notFound']);
const droppedKeys: ReadonlySet<string> = new Set(['task', 'panel']);

const isStorable = (route: Route): boolean => !unstorable.has(route.view);

/** The route's path without its task panel; null for places never reopened. */
export function storableRoute(route: Route): string | null {
  if (!isStorable(route)) return null;
  const text = formatRoute(route);
  const mark = text.indexOf('?');
  if (mark < 0) return text;
  const kept = text.slice(mark + 1).split('&').filter((pair) => !droppedKeys.has(decodeKey(pair)));
  return kept.length === 0 ? text.slice(0, mark) : `${text.slice(0, mark)}?${kept.join('&')}`;
}

function decodeKey(pair: string): string {
  const key = pair.split('=')[0] ?? '';
  try {
    return decodeURIComponent(key);
  } catch {
    return key;
  }
}

export type LaunchInput = {
  readonly stored: string | null | undefined;
  readonly model: WorkspaceModel;
  readonly smartIds?: readonly string[];
};

const isListVisible = (model: WorkspaceModel, id: string): boolean => model.lists.some((l) => l.list.id === id && !l.hidden);

/** Where the main window opens at launch; null when the stored path no longer leads anywhere. */
export function launchRoute({ stored, model, smartIds = [] }: LaunchInput): { readonly launch: Route | null } {
  if (!stored) return { launch: null };
  const route = parseRoute(stored);
  if (!isStorable(route)) return { launch: null };
  const scoped = dropMissingScope(route, model);
  if (scoped.view !== 'workspace') return { launch: scoped };
  const scope = 'scope' in scoped && scoped.scope !== undefined ? { scope: scoped.scope } : {};
  const all: Route = { view: 'workspace', list: 'all', ...scope };
  if ('smart' in scoped) return { launch: smartIds.includes(scoped.smart) ? scoped : all };
  if (scoped.list === 'all' || isListVisible(model, scoped.list)) return { launch: scoped };
  return { launch: all };
}

function dropMissingScope(route: Route, model: WorkspaceModel): Route {
  if (!('scope' in route) || route.scope === undefined) return route;
  if (model.projects.some((p) => p.project.id === route.scope)) return route;
  const { scope: _dropped, ...rest } = route;
  return rest as Route;
}
