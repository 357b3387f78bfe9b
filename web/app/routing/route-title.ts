// Titles of routes and record windows, as message descriptors.
import type { I18n } from '../../i18n/i18n';
import type { Route } from './route';
import { destinationOfView } from './route-table';

/** A parameter is another message or the user's own text. */
export type TitleParam = { readonly key: string } | { readonly user: string };
export type TitleDescriptor = { readonly key: string; readonly params?: Readonly<Record<string, TitleParam>> };
export type TitleState = { readonly state?: string; readonly locked?: boolean };

const APP_NAME: TitleDescriptor = Object.freeze({ key: 'app.name' });

export function routeTitle(route: Route, { state = 'ready', locked = false }: TitleState): TitleDescriptor {
  if (state !== 'ready' || locked) return APP_NAME;
  switch (route.view) {
    case 'notFound':
      return { key: 'ext.404.title' };
    case 'about':
      return { key: 'set.nav.about' };
    case 'join':
    case 'task':
      return APP_NAME;
    default: {
      const destination = destinationOfView(route.view);
      return destination ? { key: 'shell.docTitle', params: { view: { key: destination.nameKey } } } : APP_NAME;
    }
  }
}

/** The title of a window that shows one record, such as a task window. */
export function windowTitle(title: string | undefined, { state = 'ready', locked = false }: TitleState): TitleDescriptor {
  if (title === undefined || state !== 'ready' || locked) return APP_NAME;
  return { key: 'win.titleFormat', params: { title: { user: title } } };
}

export function renderTitle(descriptor: TitleDescriptor, i18n: I18n): string {
  const params = Object.fromEntries(
    Object.entries(descriptor.params ?? {}).map(([name, param]) => [
      name,
      'key' in param ? i18n.tt(param.key) : i18n.U(param.user),
    ]),
  );
  return i18n.tt(descriptor.key, params);
}

export type TaskAccessRow = {
  readonly visibility: 'visible' | 'locked' | 'deleted' | 'noAccess';
  readonly firstListId?: string;
  readonly rootListId?: string;
};

export type TaskAccess =
  | { readonly kind: 'open' | 'locked' | 'deleted'; readonly listId?: string }
  | { readonly kind: 'noAccess' | 'notFound' };

/** Where a task link leads, from the read model's access row of the task. */
export function resolveTaskAccess(row: TaskAccessRow | undefined): TaskAccess {
  if (!row) return { kind: 'notFound' };
  const pick = (first?: string, second?: string) => first ?? second;
  switch (row.visibility) {
    case 'visible':
      return withList('open', pick(row.firstListId, row.rootListId));
    case 'locked':
      return withList('locked', pick(row.rootListId, row.firstListId));
    case 'deleted':
      return withList('deleted', pick(row.rootListId, row.firstListId));
    case 'noAccess':
      return { kind: 'noAccess' };
  }
}

function withList(kind: 'open' | 'locked' | 'deleted', listId: string | undefined): TaskAccess {
  return listId === undefined ? { kind } : { kind, listId };
}

/** The panel state shown for a task link that did not open normally. */
export const panelStateOf = Object.freeze({
  locked: 'locked',
  deleted: 'deleted',
  noAccess: 'noaccess',
  notFound: 'notfound',
} as const);
