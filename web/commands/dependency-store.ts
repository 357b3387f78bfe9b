// The live task dependencies a window's views draw, read again whenever its
// read model changes, and the dependency commands registered on first use.
import type { Dependency } from '../core/records/records';
import type { Repositories } from '../store/repos/repositories';
import { DEPENDENCY_COMMANDS } from './families/dependency-family';
import type { CommandRuntime } from './runtime';

/** What the dependency store needs of an app object. */
export interface DependencyApp {
  readonly readModel: { readonly store: { subscribe(listener: () => void): () => void } };
  /** The open store's repositories, or null in a window without a data source. */
  readonly repos: { readonly dependencies: Pick<Repositories['dependencies'], 'list'> } | null;
  readonly log?: (message: string, detail?: unknown) => void;
}

export interface DependencyStore {
  get(): readonly Dependency[];
  subscribe(listener: (rows: readonly Dependency[]) => void): () => void;
}

const stores = new WeakMap<object, DependencyStore>();

/** True when both hold the same ids with the same tombstones. */
function sameRows(a: readonly Dependency[], b: readonly Dependency[]): boolean {
  if (a.length !== b.length) return false;
  const deletedAt = new Map(a.map((d) => [d.id, d.deletedAt]));
  return b.every((d) => deletedAt.has(d.id) && deletedAt.get(d.id) === d.deletedAt);
}

function createDependencyStore(app: DependencyApp): DependencyStore {
  const log = app.log ?? ((message: string, detail?: unknown) => console.warn(message, detail));
  const listeners = new Set<(rows: readonly Dependency[]) => void>();
  let rows: readonly Dependency[] = [];
  let running: Promise<void> | null = null;
  let again = false;

  async function read(): Promise<void> {
    const { repos } = app;
    if (!repos) return;
    try {
      const next = await repos.dependencies.list();
      if (sameRows(rows, next)) return;
      rows = next;
      for (const listener of [...listeners]) listener(rows);
    } catch (error) {
      log('[D-054] reading the dependencies failed; the connectors keep the last rows', error);
    }
  }

  // One read at a time; changes during a read fold into one more read after it.
  function refresh(): void {
    if (running) {
      again = true;
      return;
    }
    running = read().finally(() => {
      running = null;
      if (again) {
        again = false;
        refresh();
      }
    });
  }

  app.readModel.store.subscribe(refresh);
  refresh();
  return {
    get: () => rows,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The one dependency store of a read model, made on first use. */
export function dependencyStore(app: DependencyApp): DependencyStore {
  let store = stores.get(app.readModel);
  if (!store) {
    store = createDependencyStore(app);
    stores.set(app.readModel, store);
  }
  return store;
}

export function ensureDependencyCommands(app: { readonly commands: Pick<CommandRuntime['commands'], 'has' | 'register'> }): void {
  if (!app.commands.has('dependency.link')) app.commands.register(DEPENDENCY_COMMANDS);
}
