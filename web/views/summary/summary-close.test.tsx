// @vitest-environment jsdom
// Leaving the summary panel puts the focus on the navigation entry that opens
// it, wherever the focus was when it opened.
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import { WindowTree } from '../../shell/mount-window';

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

describe('closing the summary panel', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it.each(['Escape', 'the close button', 'Escape from outside the panel'])('by %s focuses the summary entry of the navigation', async (how) => {
    const w = await store.open([{ kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } }]);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => void w.app.router.go('summary'));
    const title = await screen.findByRole('heading', { name: 'Summary', level: 2 });
    await waitFor(() => expect(document.activeElement).toBe(title));
    if (how === 'Escape') fireEvent.keyDown(title, { key: 'Escape' });
    else if (how === 'Escape from outside the panel') fireEvent.keyDown(document.getElementById('main') as HTMLElement, { key: 'Escape' });
    else fireEvent.click(within(title.parentElement as HTMLElement).getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(document.activeElement?.matches('nav [data-act="go"][data-arg="summary"]')).toBe(true));
    expect(w.app.ui.get().panel).toBeFalsy();
  });
});
