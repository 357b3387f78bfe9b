// @vitest-environment jsdom
// The shell's read-model flag: it must not re-render the whole window on every edit.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { AppContainer } from '../../app/app';
import type { WriteOp } from '../../commands/store-shapes';
import { toggleTaskDone } from '../../views/tasks/view-actions';
import { useReadModelLoaded } from './app-hooks';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'rent', listId: 'home', title: 'Pay rent', order: 0 } },
  { kind: 'task.setLists', taskId: 'rent', listIds: ['home'] },
];

afterEach(cleanup);

describe('useReadModelLoaded', () => {
  const store = appsOnStore();

  it('stays still while edits publish new models', async () => {
    const { app } = await store.open(seed);
    const seen: boolean[] = [];
    function Probe({ of }: { readonly of: AppContainer }) {
      seen.push(useReadModelLoaded(of));
      return null;
    }
    render(<Probe of={app} />);
    const published: unknown[] = [];
    const stop = app.readModel.store.subscribe(() => published.push(app.readModel.store.getState()));
    await act(() => toggleTaskDone(app, 'rent'));
    stop();
    expect(app.readModel.get().access.rows.get('rent')?.task.status).toBe('done');
    expect(published.length).toBeGreaterThan(0);
    expect(seen).toEqual([true]);
  });
});
