// @vitest-environment jsdom
// A task whose list turns view-only while its editor is open, on a real store:
// the typed title is not written, the editor says so, and nothing is kept for
// the next start.
import { act, cleanup, configure, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appsOnStore } from '../app/testing/app-on-store';
import type { WriteOp } from '../commands/store-shapes';
import { panelOnStore } from './testing/panel-on-store';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'shared', title: 'Garden', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 't', listId: 'shared', title: 'Prune roses', order: 0 } },
  { kind: 'task.setLists', taskId: 't', listIds: ['shared'] },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

const notice = /You can now only view this list\. Your change wasn.t saved\./;
const titleField = () => screen.queryByRole('textbox', { name: 'Task title' }) as HTMLTextAreaElement | null;

describe('an editor whose task becomes view-only', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it('refuses the pending title, shows the notice in place of the save status, and journals nothing', async () => {
    const w = await panelOnStore(store, seed, { listId: 'shared', listTitle: 'Garden', taskId: 't' }, titleField);
    const share = (role: string) => w.executor.execute(
      "INSERT OR REPLACE INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('s1', 'list', 'shared', 'Garden', $1, 'active', NULL, '2026-01-01T00:00:00Z')",
      [role],
    );
    await share('editor');
    await act(() => w.app.readModel.deviceChanged());
    expect(screen.queryByText(notice)).toBeNull();
    fireEvent.change(titleField() as HTMLTextAreaElement, { target: { value: 'Prune the roses hard' } });
    // The owner makes the user a viewer before the typed title is written.
    await share('viewer');
    await act(() => w.app.readModel.deviceChanged());
    await screen.findByText(notice);
    expect(titleField()?.readOnly).toBe(true);
    expect(screen.queryByRole('button', { name: 'Try again' })).toBeNull();
    fireEvent.blur(titleField() as HTMLTextAreaElement);
    await new Promise((r) => setTimeout(r, 800));
    act(() => w.app.ui.patch({ panel: null }));
    await waitFor(() => expect(titleField()).toBeNull());
    await new Promise((r) => setTimeout(r, 300));
    const [row] = await w.executor.select("SELECT title FROM tasks WHERE id = 't'", []);
    expect(row?.title).toBe('Prune roses');
    expect(await w.app.commands.journal.count()).toBe(0);
    expect(w.app.feedback.store.getState().toasts.map((t) => t.key)).toEqual([]);
  });
});
