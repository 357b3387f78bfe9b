// A window's read model: one refetch queue over the read base and the
// device-local rows, publishing a fresh `WorkspaceModel` after each change.
// The state, the queue and the listeners live in their own modules; this composes them.
import { onBase, onChange, onSession } from './change-listeners';
import { modelGroupsFor } from './model-groups';
import type { ChangeScope, ObservableStore } from './read-base';
import { createReadState, type ReadModelDeps, type ReadModelState } from './read-model-state';
import { changeFetch, enqueue, fullFetch, readDevice, settled } from './refetch';
import type { WorkspaceModel } from './workspace-model';

export type { ReadModelState } from './read-model-state';

export type ReadModel = {
  readonly store: ObservableStore<ReadModelState>;
  get(): WorkspaceModel;
  subscribe(listener: (model: WorkspaceModel) => void): () => void;
  load(): Promise<void>;
  committed(scope: ChangeScope): Promise<void>;
  /** The window's own commit changed the device's locks or shares: read them again. */
  deviceChanged(): Promise<void>;
  settled(): Promise<void>;
  dispose(): void;
};

export function createReadModel(deps: ReadModelDeps): ReadModel {
  const s = createReadState(deps);
  const { store } = s;
  const offBus = deps.bus.on('data:changed', (payload) => onChange(s, payload));
  const offBase = deps.readBase.store.subscribe((state, previous) => onBase(s, state, previous));
  const offSession = deps.session.subscribe(() => onSession(s));

  return {
    store,
    get: () => store.getState().model,
    subscribe(listener) {
      return store.subscribe((state, previous) => {
        if (state.model !== previous.model) listener(state.model);
      });
    },
    load: () => enqueue(s, fullFetch(s)),
    committed(scope) {
      const entities = [...scope.entities];
      deps.bus.emit('data:changed', {
        entities,
        ...(scope.listIds ? { listIds: [...scope.listIds] } : {}),
        ...(scope.taskIds ? { taskIds: [...scope.taskIds] } : {}),
      });
      if (modelGroupsFor(entities).size === 0) return Promise.resolve();
      return enqueue(s, changeFetch(s, entities));
    },
    deviceChanged: () => enqueue(s, async () => ({ raw: await readDevice(s) })),
    settled: () => settled(s),
    dispose() {
      if (s.disposed) return;
      s.disposed = true;
      offBus();
      offBase();
      offSession();
    },
  };
}
