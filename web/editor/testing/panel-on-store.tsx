// Test helper: the main window on a real store, showing a seeded list with one
// of its tasks open in the side panel.
import { act, render, screen, waitFor } from '@testing-library/react';
import { expect } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';

/** Opens `listId` (titled `listTitle`) and the panel on `taskId`; `ready` finds the part the test needs. */
export async function panelOnStore(
  store: ReturnType<typeof appsOnStore>, seed: readonly WriteOp[], place: { listId: string; listTitle: string; taskId: string },
  ready: () => Element | null,
) {
  const w = await store.open(seed);
  render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
  act(() => w.app.router.navigate({ view: 'workspace', list: place.listId }));
  // The first page and panel load their code on first use: slow on a busy machine.
  await screen.findByRole('heading', { level: 1, name: place.listTitle }, { timeout: 30_000 });
  act(() => w.app.ui.patch({ panel: { taskId: place.taskId } }));
  await waitFor(() => expect(ready()).toBeTruthy(), { timeout: 30_000 });
  return w;
}
