// A window's smart lists and live tags, read from the store, and the helper
// that runs the smart-list commands from the interface.
import type { SmartList, Tag } from '../core/records/records';
import type { I18n } from '../i18n/i18n';
import type { Repositories } from '../store/repos/repositories';
import type { FeedbackStore } from './feedback-store';
import { createLoadedStore, onePerApp, type LoadedStore } from './loaded-store';
import type { CommandRuntime } from './runtime';
import { smartListCommands } from './smart-lists';

export interface SmartListState {
  readonly lists: readonly SmartList[];
  readonly tags: readonly Tag[];
  readonly loaded: boolean;
  readonly failed: boolean;
}

/** What the smart lists need of an app object. */
export interface SmartListApp {
  /** The open store's repositories, or null in a window without a data source. */
  readonly repos: {
    readonly smartLists: Pick<Repositories['smartLists'], 'list'>;
    readonly tags: Pick<Repositories['tags'], 'list'>;
  } | null;
  readonly commands: Pick<CommandRuntime['commands'], 'run' | 'has' | 'register'>;
  readonly feedback: Pick<FeedbackStore, 'toast'>;
  /** The interface's language, which names a duplicate. */
  readonly settings: { readonly i18n: { get(): Pick<I18n, 'tt'> } };
}

export type SmartListStore = LoadedStore<SmartListState>;

/** The one smart-list store of an app object, made on first use. */
export const smartListStore: (app: SmartListApp) => SmartListStore = onePerApp((app: SmartListApp) =>
  createLoadedStore<SmartListState>(
    { lists: [], tags: [], loaded: false, failed: false },
    async () => {
      const { repos } = app;
      if (!repos) return null;
      const [lists, tags] = await Promise.all([repos.smartLists.list(), repos.tags.list()]);
      return { lists, tags: tags.filter((t) => t.deletedAt === null) };
    },
  ),
);

// Read at run time, so a duplicate is named in the language chosen since.
const copyNameIn = (app: SmartListApp, name: string) => app.settings.i18n.get().tt('smart.copyName', { name });

export function ensureSmartListCommands(app: SmartListApp): void {
  if (app.commands.has('smart.save')) return;
  const store = smartListStore(app);
  app.commands.register(smartListCommands({ lists: () => store.get().lists, copyName: (name) => copyNameIn(app, name) }));
}

/** Runs one smart-list command: the id it gave (or ''), or null when it failed or was refused. */
export async function runSmartListCommand(app: SmartListApp, name: string, input: unknown): Promise<string | null> {
  const warn = () => {
    app.feedback.toast({ tone: 'warning', key: 'admin.err.generic' });
    return null;
  };
  try {
    ensureSmartListCommands(app);
    const store = smartListStore(app);
    await store.load();
    if (store.get().failed) return warn();
    // A failed run already showed its toast.
    const outcome = await app.commands.run(name, input);
    if (!outcome.ok) return null;
    await store.load();
    const id = outcome.result.consequences?.id;
    return typeof id === 'string' ? id : '';
  } catch {
    return warn();
  }
}
