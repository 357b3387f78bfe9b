// @vitest-environment jsdom
// The priority matrix on a real store: its rule's info tip is named in words.
import { act, cleanup, configure, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Call the bank', order: 0, importance: 'high', urgency: 'high' } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
];

describe('the priority matrix', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  it('names the info tip on its rule with the rule itself', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'matrix' }));
    const tip = await screen.findByRole('button', { name: 'Medium counts as important or urgent.' });
    expect(tip.classList.contains('info-tip')).toBe(true);
  });
});
