// The per-app stores of what the share dialogs and the sharing page show,
// bound to their transports once the account's share service exists.
import type { ShareState } from './share-state';
import type { SharingClient } from './sharing-client';
import { SharingError, SharingPageError, type SharingErrorKind, type SharingPageErrorKind } from './sharing-errors';
import type { SharingPageData, SharingPageTransport } from './sharing-page-transport';

export type ShareView = { readonly status: 'loading' } | { readonly status: 'ready'; readonly state: ShareState } | { readonly status: 'error'; readonly kind: SharingErrorKind };
/** The share channel's operations, from the share publisher. */
export type ShareChannelOps = {
  readonly pushPending: (shareId: string) => Promise<void>;
  readonly dropRows: (shareId: string) => Promise<void>;
  readonly closeChannel: (shareId: string) => Promise<void>;
};

type Listener = () => void;

function listeners() {
  const all = new Set<Listener>();
  return {
    subscribe(listener: Listener): () => void {
      all.add(listener);
      return () => void all.delete(listener);
    },
    emit: () => {
      for (const listener of [...all]) listener();
    },
  };
}

export type SharingStore = ReturnType<typeof createSharingStore>;

export function createSharingStore() {
  const views = new Map<string, ShareView>();
  const { subscribe, emit } = listeners();
  const bindHooks: Array<() => void> = [];
  const quitHooks: Array<() => unknown> = [];
  let client: SharingClient | null = null;
  let channels: ShareChannelOps | null = null;
  const set = (entityId: string, view: ShareView) => {
    views.set(entityId, view);
    emit();
  };
  const store = {
    view: (entityId: string): ShareView | null => views.get(entityId) ?? null,
    state(entityId: string): ShareState {
      const view = views.get(entityId);
      if (view?.status !== 'ready') throw new SharingError('notFound');
      return view.state;
    },
    async load(entityId: string): Promise<void> {
      if (!views.has(entityId)) set(entityId, { status: 'loading' });
      try {
        set(entityId, { status: 'ready', state: await store.transport().load(entityId) });
      } catch (error) {
        set(entityId, { status: 'error', kind: error instanceof SharingError ? error.kind : 'failed' });
      }
    },
    patch(entityId: string, change: (state: ShareState) => ShareState): void {
      const view = views.get(entityId);
      if (view?.status === 'ready') set(entityId, { status: 'ready', state: change(view.state) });
    },
    subscribe,
    transport(): SharingClient {
      if (client === null) throw new SharingError('offline');
      return client;
    },
    sync: (): ShareChannelOps | null => channels,
    bind(transport: SharingClient, ops: ShareChannelOps | null): void {
      client = transport;
      channels = ops;
      for (const hook of [...bindHooks]) hook();
    },
    onBind: (hook: () => void) => void bindHooks.push(hook),
    onQuit: (hook: () => unknown) => void quitHooks.push(hook),
    /** Runs every quit hook and settles once their work has; the app calls it before it quits. */
    async quit(): Promise<void> {
      const running = [...quitHooks].map((hook) => Promise.resolve().then(hook));
      await Promise.allSettled(running);
    },
    dispose(): void {
      client = null;
      channels = null;
      views.clear();
      emit();
    },
  };
  return store;
}

export type PageView = { readonly status: 'loading' } | { readonly status: 'ready'; readonly data: SharingPageData } | { readonly status: 'error'; readonly kind: SharingPageErrorKind };
export type SharingPageStore = ReturnType<typeof createSharingPageStore>;

export function createSharingPageStore() {
  let view: PageView | null = null;
  let page: SharingPageTransport | null = null;
  const { subscribe, emit } = listeners();
  const set = (next: PageView) => {
    view = next;
    emit();
  };
  const store = {
    view: (): PageView | null => view,
    async load(): Promise<void> {
      if (view === null) set({ status: 'loading' });
      try {
        set({ status: 'ready', data: await store.transport().load() });
      } catch (error) {
        set({ status: 'error', kind: error instanceof SharingPageError ? error.kind : 'failed' });
      }
    },
    patch(change: (data: SharingPageData) => SharingPageData): void {
      if (view?.status === 'ready') set({ status: 'ready', data: change(view.data) });
    },
    subscribe,
    transport(): SharingPageTransport {
      if (page === null) throw new SharingPageError('offline');
      return page;
    },
    bind(transport: SharingPageTransport): void {
      page = transport;
    },
  };
  return store;
}

// One store per app object, made on first use and gone with the app.
function perApp<T>(make: () => T): (app: object) => T {
  const stores = new WeakMap<object, T>();
  return (app) => {
    let store = stores.get(app);
    if (store === undefined) {
      store = make();
      stores.set(app, store);
    }
    return store;
  };
}

export const sharingStoreOf: (app: object) => SharingStore = perApp(createSharingStore);
export const sharingPageStoreOf: (app: object) => SharingPageStore = perApp(createSharingPageStore);
