// The share views and the sharing page's view as React state, loaded on
// first use, and the title of a list or project from the read model.
import { useEffect, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { bindSharingStandby } from '../../sharing/standby-binding';
import { sharingPageStoreOf, sharingStoreOf, type PageView, type ShareView } from '../../sharing/sharing-store';
import { useReadModelState } from '../../ui/shell/app-hooks';

/** The share view of a list or project, asked for afresh each time a dialog opens on it (the old view stays meanwhile). */
export function useShareView(app: AppContainer, entityId: string, load: boolean): ShareView | null {
  const store = sharingStoreOf(app);
  const view = useSyncExternalStore(store.subscribe, () => store.view(entityId));
  useEffect(() => {
    if (!load) return;
    bindSharingStandby(app);
    void store.load(entityId);
  }, [app, store, entityId, load]);
  return view;
}

/** The sharing page's data; loaded each time the page mounts. */
export function usePageView(app: AppContainer, load: boolean): PageView | null {
  const store = sharingPageStoreOf(app);
  const view = useSyncExternalStore(store.subscribe, store.view);
  useEffect(() => {
    if (!load) return;
    bindSharingStandby(app);
    void store.load();
  }, [app, store, load]);
  return view;
}

export type LocalRoot = { readonly kind: 'list' | 'project'; readonly title: string };

/** The list's title or the project's name, when the read model holds it. */
export function useLocalRoot(app: AppContainer, entityId: string): LocalRoot | null {
  const { raw } = useReadModelState(app);
  const list = raw.lists.find((l) => l.id === entityId);
  if (list) return { kind: 'list', title: list.title };
  const project = raw.projects.find((p) => p.id === entityId);
  return project ? { kind: 'project', title: project.name } : null;
}
