// A window's templates and tags read from the store, the template commands
// registered on first use, and the helpers that run them from the interface.
import { K } from '../core/k';
import type { Tag, Template } from '../core/records/records';
import type { Repositories } from '../store/repos/repositories';
import { TEMPLATE_COMMANDS } from './families/template-family';
import { createLoadedStore, onePerApp, type LoadedStore } from './loaded-store';
import type { RunOutcome } from './run-types';
import type { CommandRuntime } from './runtime';
import { globalTimers, type Timers } from './save-journal';
import type { DataSnapshot } from './snapshot';

export interface TemplatesState {
  readonly templates: readonly Template[];
  /** All tags, tombstoned ones included. */
  readonly tags: readonly Tag[];
  readonly loaded: boolean;
  readonly failed: boolean;
}

/** What the templates need of an app object. */
export interface TemplateApp {
  /** The open store's repositories, or null in a window without a data source. */
  readonly repos: {
    readonly templates: Pick<Repositories['templates'], 'list'>;
    readonly tags: Pick<Repositories['tags'], 'list'>;
  } | null;
  readonly commands: Pick<CommandRuntime['commands'], 'run' | 'has' | 'register'>;
  readonly log?: (message: string, detail?: unknown) => void;
}

export type TemplatesStore = LoadedStore<TemplatesState>;

/** The one templates store of an app object, made on first use. */
export const templatesStore: (app: TemplateApp) => TemplatesStore = onePerApp((app: TemplateApp) => {
  const log = app.log ?? ((message: string, detail?: unknown) => console.warn(message, detail));
  return createLoadedStore<TemplatesState>(
    { templates: [], tags: [], loaded: false, failed: false },
    async () => {
      const { repos } = app;
      if (!repos) return null;
      const [templates, tags] = await Promise.all([repos.templates.list(), repos.tags.list({ includeDeleted: true })]);
      return { templates, tags };
    },
    (error) => log('[templates] a read failed; the window keeps its last templates', error),
  );
});

export function ensureTemplateCommands(app: Pick<TemplateApp, 'commands'>): void {
  if (!app.commands.has('template.save')) app.commands.register(TEMPLATE_COMMANDS);
}

type DataChangedBus = {
  on(event: 'data:changed', handler: (payload: { readonly entities: readonly string[] }) => void): () => void;
};

export interface TemplateWatchApp extends TemplateApp {
  /** The cross-window bus; it never brings back this window's own commits. */
  readonly platform: { readonly bus: DataChangedBus };
  /** The window's command data, which changes with this window's commits. */
  readonly data: {
    readonly store: { subscribe(listener: (state: { readonly snapshot: DataSnapshot }, previous: { readonly snapshot: DataSnapshot }) => void): () => void };
  };
}

const WATCHED = new Set(['template', 'tag']);

/** Reloads the templates when another window changes templates or tags, or a commit here does; returns the stop. */
export function watchTemplates(app: TemplateWatchApp): () => void {
  const store = templatesStore(app);
  const stops = [
    app.platform.bus.on('data:changed', (payload) => {
      if (payload.entities.some((e) => WATCHED.has(e))) void store.load();
    }),
    // A commit here (or its undo) that touched templates or tags reads those parts again, as new arrays.
    app.data.store.subscribe(({ snapshot }, { snapshot: before }) => {
      if (snapshot.templates !== before.templates || snapshot.tags !== before.tags) void store.load();
    }),
  ];
  return () => stops.forEach((stop) => stop());
}

const savesInFlight = new WeakMap<TemplateApp, Map<string, Promise<RunOutcome>>>();

/** Saves a task as a template; a second call while that task's save runs gets the same run. */
export function saveTemplateOnce(app: TemplateApp, input: { taskId: string; name: string }): Promise<RunOutcome> {
  let running = savesInFlight.get(app);
  if (!running) {
    running = new Map();
    savesInFlight.set(app, running);
  }
  const current = running.get(input.taskId);
  if (current) return current;
  ensureTemplateCommands(app);
  const saves = running;
  const run = app.commands.run('template.save', input).finally(() => saves.delete(input.taskId));
  saves.set(input.taskId, run);
  return run;
}

interface ListRow {
  readonly list: { readonly id: string; readonly isDefault: boolean };
  readonly hidden: boolean;
}

/** The UI state a template applied here reads back: the just-added mark and the collapsed rows. */
interface HereUiState {
  readonly justAdded?: string | null;
  readonly collapsed: Readonly<Record<string, boolean>>;
}

export interface TemplateHereApp extends TemplateApp {
  readonly router: { readonly current: { readonly view: string; readonly list?: string } };
  readonly readModel: { get(): { readonly lists: readonly ListRow[] }; load(): Promise<void> };
  readonly ui: {
    get(): HereUiState;
    patch(partial: { overlay?: null; justAdded?: string | null; collapsed?: Readonly<Record<string, boolean>> }): void;
  };
  readonly timers?: Timers;
}

/** The list a template applied "here" goes to: the one on screen, else the default, else the first shown. */
export function templateTargetList(route: TemplateHereApp['router']['current'], lists: readonly ListRow[]): string | null {
  const shown = lists.filter((l) => !l.hidden);
  const current = route.view === 'workspace' && route.list !== undefined ? shown.find((l) => l.list.id === route.list) : undefined;
  return (current ?? shown.find((l) => l.list.isDefault) ?? shown[0])?.list.id ?? null;
}

/** Applies a template into the current list and marks its new root as just added; null when nothing ran. */
export async function applyTemplateHere(app: TemplateHereApp, templateId: string): Promise<RunOutcome | null> {
  ensureTemplateCommands(app);
  const store = templatesStore(app);
  await Promise.all([store.load(), app.readModel.load()]);
  const listId = templateTargetList(app.router.current, app.readModel.get().lists);
  if (listId === null) return null;
  app.ui.patch({ overlay: null });
  const outcome = await app.commands.run('template.apply', { templateId, listId, from: 'list' });
  if (!outcome.ok) return outcome;
  await Promise.all([store.load(), app.readModel.load()]);
  const rootId = outcome.result.consequences?.rootId;
  if (typeof rootId !== 'string') return outcome;
  const { [rootId]: _wasCollapsed, ...collapsed } = app.ui.get().collapsed;
  app.ui.patch({ justAdded: rootId, collapsed });
  (app.timers ?? globalTimers).setTimeout(() => {
    if (app.ui.get().justAdded === rootId) app.ui.patch({ justAdded: null });
  }, K.justAddedMs);
  return outcome;
}
