// @vitest-environment jsdom
// The account menu: its rows by data source, and its actions.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { bareApp } from '../app/testing/bare-app';
import { AccountMenu } from './AccountMenu';
import { accountCaseOf, accountMenuItems, type AccountMenuFacts } from './account-menu-items';

afterEach(cleanup);

const rows = (f: Partial<AccountMenuFacts>) =>
  accountMenuItems({ case: 'signedOut', header: 'h', sourceHint: 's', serverSource: false, dailyTipsOn: false, desktop: true, offered: () => true, ...f })
    .map((e) => (typeof e === 'string' ? e : 'header' in e ? 'header' : (e as unknown as { run: string }).run));

describe('the account menu rows', () => {
  it.each([
    ['a server without accounts', { case: 'open' as const }, ['header', 'settings:data', '-', 'shortcuts', 'tour', 'dailyTips', 'about', '-', 'quit']],
    ['a device without an account', { case: 'signedOut' as const }, ['header', 'signIn', 'signUp', '-', 'shortcuts', 'tour', 'dailyTips', 'about', '-', 'quit']],
    ['signed in', { case: 'signedIn' as const }, ['header', '-', 'settings:account', 'settings:data', '-', 'shortcuts', 'tour', 'dailyTips', 'about', '-', 'signOut', '-', 'quit']],
    ['daily tips already on, not on the desktop', { case: 'open' as const, dailyTipsOn: true, desktop: false }, ['header', 'settings:data', '-', 'shortcuts', 'tour', 'about']],
    ['rows without a destination left out', { case: 'signedOut' as const, offered: (r: string) => r !== 'signIn' && r !== 'signUp' && r !== 'tour' },
      ['header', '-', 'shortcuts', 'dailyTips', 'about', '-', 'quit']],
  ])('%s', (_name, facts, expected) => {
    expect(rows(facts)).toEqual(expected);
  });

  it('tells the cases apart by source', () => {
    expect([accountCaseOf('device', true), accountCaseOf('server', false), accountCaseOf('online', true)]).toEqual(['signedOut', 'open', 'signedIn']);
  });
});

describe('the account menu', () => {
  it('opens on the overlay, opens sign-in and sign-up, turns daily tips on and quits through the lifecycle', async () => {
    const app = bareApp();
    app.settings.set('tour.dailyTips', false);
    const quit = vi.spyOn(app.platform.lifecycle, 'quit').mockImplementation(() => undefined);
    render(<AppRoot container={app}><button id="anchor-account">Account</button><AccountMenu /></AppRoot>);
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'account', anchor: 'anchor-account' } }));
    await screen.findByRole('menu');
    expect(screen.getByText('Not signed in')).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitem', { name: /Sign in/ }));
    expect(app.ui.get().overlay).toEqual({ type: 'signIn', src: 'online' });
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'account' } }));
    fireEvent.click(await screen.findByRole('menuitem', { name: /Create account/ }));
    expect(app.ui.get().overlay).toEqual({ type: 'signIn', src: 'online', step: 'signUp' });
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'account' } }));
    await screen.findByRole('menu');
    fireEvent.click(screen.getByRole('menuitem', { name: /Show daily tips/ }));
    expect(app.settings.get()['tour.dailyTips']).toBe(true);
    expect(app.ui.get().overlay).toBeNull();
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'account' } }));
    fireEvent.click(await screen.findByRole('menuitem', { name: /Quit Nivora/ }));
    await waitFor(() => expect(quit).toHaveBeenCalled());
    act(() => app.ui.patch({ overlay: { type: 'menu', menu: 'account' } }));
    fireEvent.click(await screen.findByRole('menuitem', { name: /About Nivora/ }));
    expect(app.router.current).toMatchObject({ view: 'settings', section: 'about' });
    app.disposeAll();
  });
});
