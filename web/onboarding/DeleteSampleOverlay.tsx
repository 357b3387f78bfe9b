// The confirmation that removes the sample projects and keeps what the user
// added, opened by the sample banner.
import { useRef } from 'react';
import { useApp } from '../app/AppRoot';
import type { AppContainer } from '../app/app';
import { ConfirmDialog } from '../ui/kit/ConfirmDialog';
import { useUiState } from '../ui/shell/app-hooks';
import { deleteSampleData } from './sample-delete';

type Overlay = { readonly type: 'deleteSample'; readonly busy?: boolean; readonly error?: string | null };

const CONSEQUENCES = [{ text: 'onb.sample.confirmLost' }, { text: 'onb.sample.confirmKept', kept: true }];

/** After the removal: the data refreshed, and a list view that lost its list sent to the default list. */
async function afterRemoval(app: AppContainer): Promise<void> {
  await app.data.refresh({ entities: ['list', 'task', 'project', 'tag', 'smartList'] });
  const route = app.ui.get().route as { view?: string; list?: string };
  const lists = await (app.repos as unknown as { lists: { list(): Promise<readonly { id: string; isDefault: boolean }[]> } }).lists.list();
  if (route.view === 'workspace' && route.list && route.list !== 'all' && !lists.some((l) => l.id === route.list)) {
    const home = lists.find((l) => l.isDefault);
    app.router.navigate({ view: 'workspace', list: home ? home.id : 'all' });
  }
}

export function DeleteSampleOverlay() {
  const app = useApp();
  const overlay = useUiState(app).overlay as Overlay | null;
  const removed = useRef(false);
  if (overlay?.type !== 'deleteSample') return null;
  const patch = (next: Partial<Overlay>) => app.ui.patch({ overlay: { ...overlay, ...next } });
  const confirm = async () => {
    if (overlay.busy) return;
    patch({ busy: true, error: null });
    try {
      // A retry after a later step failed does not remove twice.
      if (!removed.current) await deleteSampleData(app);
      removed.current = true;
      await afterRemoval(app);
      app.ui.patch({ banner: null, overlay: null, panel: null });
    } catch {
      patch({ busy: false, error: 'admin.err.generic' });
    }
  };
  return (
    <ConfirmDialog title="onb.sample.confirmTitle" tone="danger" confirmLabel="onb.sample.confirmBtn" confirmVariant="danger" confirmAct="deleteSample"
      busy={overlay.busy === true} busyLabel="onb.sample.confirmBtn" consequences={CONSEQUENCES} {...(overlay.error ? { error: overlay.error } : {})}
      onConfirm={() => void confirm()} onCancel={() => app.ui.patch({ overlay: null })} />
  );
}
