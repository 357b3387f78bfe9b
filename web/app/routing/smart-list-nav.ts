// Smart lists from the interface: open one, delete one (and reopen it when
// the delete is undone), and keep the window's smart-list store fresh.
import { runSmartListCommand, smartListStore, type SmartListApp } from '../../commands/smart-list-store';
import { scopeOf, withScope, type Route } from './route';

/** What these helpers need of an app object beyond the smart lists. */
export interface SmartListNavApp extends SmartListApp {
  readonly router: { readonly current: Route; navigate(route: Route): void };
  readonly ui: { patch(partial: { overlay: null }): void };
  /** The cross-window bus; it never brings back this window's own commits. */
  readonly platform: {
    readonly bus: { on(event: 'data:changed', handler: (payload: { readonly entities: readonly string[] }) => void): () => void };
  };
  /** The window's command data; it changes after every commit and refresh. */
  readonly data: { readonly store: { subscribe(listener: () => void): () => void } };
}

const WATCHED = new Set(['smartList', 'smart_list', 'tag']);
const lastDeleted = new WeakMap<SmartListNavApp, { id: string; wasOpen: boolean }>();

function shows(route: Route, key: 'smart' | 'list', id: string): boolean {
  if (route.view !== 'workspace') return false;
  return key === 'smart' ? 'smart' in route && route.smart === id : 'list' in route && route.list === id;
}

/** Opens the workspace on the smart list, in the current project scope. */
export function openSmartList(app: SmartListNavApp, id: string): void {
  app.router.navigate(withScope({ view: 'workspace', smart: id }, scopeOf(app.router.current)));
}

export async function deleteSmartList(app: SmartListNavApp, id: string): Promise<void> {
  const wasOpen = shows(app.router.current, 'smart', id);
  if ((await runSmartListCommand(app, 'smart.delete', { id })) === null) return;
  lastDeleted.set(app, { id, wasOpen });
  app.ui.patch({ overlay: null });
  if (wasOpen) app.router.navigate(withScope({ view: 'workspace', list: 'all' }, scopeOf(app.router.current)));
}

/** Reloads the smart lists when data changes here or in another window; returns the stop function. */
export function watchSmartLists(app: SmartListNavApp): () => void {
  const store = smartListStore(app);
  const reload = () => void store.load();
  const stops = [
    app.data.store.subscribe(reload),
    app.platform.bus.on('data:changed', (payload) => {
      if (payload.entities.some((e) => WATCHED.has(e))) reload();
    }),
    store.subscribe((state) => {
      const deleted = lastDeleted.get(app);
      if (!deleted || !state.lists.some((l) => l.id === deleted.id)) return;
      // The delete was undone: reopen the list only if the user is still where the delete left them.
      lastDeleted.delete(app);
      if (deleted.wasOpen && shows(app.router.current, 'list', 'all')) openSmartList(app, deleted.id);
    }),
  ];
  return () => stops.forEach((stop) => stop());
}
