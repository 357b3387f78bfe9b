// A window's smart lists and live tags, read from the store, and the helper
// that runs the smart-list commands from the interface.
import type { SmartList, Tag } from '../core/records/records';
import type { I18n } from '../i18n/i18n';
import type { Repositories } from '../store/repos/repositories';
import { createStateStore } from '../store/state-store';
import type { FeedbackStore } from './feedback-store';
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

export interface SmartListStore {
  get(): SmartListState;
  subscribe(listener: (state: SmartListState) => void): () => void;
  load(): Promise<void>;
}

const stores = new WeakMap<SmartListApp, SmartListStore>();

function createSmartListStore(app: SmartListApp): SmartListStore {
  const state = createStateStore<SmartListState>({ lists: [], tags: [], loaded: false, failed: false });
  const listeners = new Set<(s: SmartListState) => void>();
  let tail: Promise<void> = Promise.resolve();

  async function read(): Promise<void> {
    const { repos } = app;
    if (repos) {
      try {
        const [lists, tags] = await Promise.all([repos.smartLists.list(), repos.tags.list()]);
        state.setState({ lists, tags: tags.filter((t) => t.deletedAt === null), loaded: true, failed: false });
      } catch {
        // Keep what was read before: a failed reload must not empty the sidebar.
        state.setState({ failed: true });
      }
    }
    for (const listener of [...listeners]) listener(state.getState());
  }

  return {
    get: () => state.getState(),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    load() {
      const next = tail.then(read, read);
      tail = next;
      return next;
    },
  };
}

/** The one smart-list store of an app object, made on first use. */
export function smartListStore(app: SmartListApp): SmartListStore {
  let store = stores.get(app);
  if (!store) {
    store = createSmartListStore(app);
    stores.set(app, store);
  }
  return store;
}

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
