// @vitest-environment jsdom
// The security page and its dialogs on a real store with lock rows: what a PIN
// and the lock state show, wrong PINs and the wait, and the forgot dialog.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { appsOnStore } from '../../../app/testing/app-on-store';
import type { WriteOp } from '../../../commands/store-shapes';
import { cachedLockController } from '../../../lock/lock-for-platform';
import { setTestPin } from '../../ai/testing/set-test-pin';
import { lockOf } from './lock-hooks';
import { SecurityOverlays } from './SecurityOverlays';
import { SecurityPage } from './SecurityPage';

afterEach(cleanup);
const store = appsOnStore();

const seed: WriteOp[] = [
  { kind: 'project.insert', row: { id: 'P', name: 'Home', order: 0 } },
  { kind: 'list.insert', row: { id: 'bills', title: 'Bills', order: 0 } },
  { kind: 'list.insert', row: { id: 'diary', title: 'Diary', order: 1 } },
  { kind: 'list.insert', row: { id: 'open', title: 'Open', order: 2 } },
  { kind: 'listProject.add', listId: 'bills', projectId: 'P' },
  { kind: 'lock.set', entityType: 'project', entityId: 'P' },
  { kind: 'lock.set', entityType: 'list', entityId: 'bills' },
  { kind: 'lock.set', entityType: 'list', entityId: 'diary' },
];

async function mount({ pin, locked }: { readonly pin: boolean; readonly locked?: boolean }) {
  const w = await store.open(seed, cachedLockController);
  if (pin) await setTestPin(w.app);
  if (locked) await act(() => lockOf(w.app).lockNow());
  render(<AppRoot container={w.app}><SecurityPage /><SecurityOverlays /></AppRoot>);
  return w.app;
}

const currentField = () => document.querySelector<HTMLInputElement>('input[data-pin="current"]') as HTMLInputElement;
const lockedRows = () => [...document.querySelectorAll('[data-row^="lk-"]')].map((r) => r.getAttribute('data-row'));

describe('the security page on a store with locks', () => {
  it('lists nothing without a PIN whatever lock rows exist; with one, the project first, then the lists locked themselves', async () => {
    await mount({ pin: false });
    expect(screen.getByText('Not set')).toBeTruthy();
    expect(screen.getByText('Nothing is locked')).toBeTruthy();
    expect(lockedRows()).toEqual([]);
    expect(screen.getByRole('button', { name: 'Lock now' }).hasAttribute('disabled')).toBe(true);
    cleanup();
    await mount({ pin: true });
    expect(lockedRows()).toEqual(['lk-P', 'lk-bills', 'lk-diary']);
    expect(screen.getByText('Locked lists and projects: 3. You enter the PIN to see them.')).toBeTruthy();
    expect(screen.getByText('List in Home')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Remove the lock from Diary' }));
    expect(screen.getByText('Remove the lock from “Diary”?')).toBeTruthy();
  });

  it('while locked, says so and Lock now does nothing', async () => {
    const app = await mount({ pin: true, locked: true });
    expect(screen.getByText('Locked', { selector: '.badge, .badge *' })).toBeTruthy();
    const button = screen.getByRole('button', { name: 'Lock now' });
    expect(button.getAttribute('aria-disabled')).toBe('true');
    await act(async () => fireEvent.click(button));
    expect(app.feedback.store.getState().toasts).toEqual([]);
  });

  it('counts the wrong PINs down to the wait, and a remove dialog opened during it shows the countdown', async () => {
    const app = await mount({ pin: true });
    act(() => app.ui.patch({ overlay: { type: 'pinRemoveLock', arg: 'x:diary' } }));
    expect(screen.getByText('Remove the lock from “Diary”?')).toBeTruthy();
    const texts = ['That PIN is incorrect.', 'Wrong PIN. 3 tries left before a short wait.', 'Wrong PIN. 2 tries left before a short wait.'];
    for (const text of texts) {
      fireEvent.change(currentField(), { target: { value: '0000' } });
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Remove lock' })));
      await screen.findByText(text, {}, { timeout: 20_000 });
    }
    for (let i = 0; i < 2; i += 1) expect((await lockOf(app).verifyPin('0000')).outcome).not.toBe('correct');
    act(() => app.ui.patch({ overlay: null }));
    act(() => app.ui.patch({ overlay: { type: 'pinRemove' } }));
    expect(await screen.findByText(/^Too many tries\. You can try again in /u)).toBeTruthy();
    expect(currentField().disabled).toBe(true);
    expect(screen.getByRole('button', { name: 'Remove PIN' }).hasAttribute('disabled')).toBe(true);
  });

  it('shows nothing for a lock that is gone, and the forgot dialog names every locked item', async () => {
    const app = await mount({ pin: true });
    act(() => app.ui.patch({ overlay: { type: 'pinRemoveLock', arg: 'x:open' } }));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    act(() => app.ui.patch({ overlay: { type: 'pinForgot' } }));
    expect(screen.getByText('The locks on “Home”, “Bills”, and “Diary” are removed.')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Reset PIN and remove locks' })));
    await waitFor(() => expect(lockOf(app).get().hasPin).toBe(false), { timeout: 20_000 });
    await waitFor(() => expect(screen.getByText('Nothing is locked')).toBeTruthy());
  });
});
