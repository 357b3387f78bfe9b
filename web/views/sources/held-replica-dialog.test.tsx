// @vitest-environment jsdom
// The prompt about changes kept for another account: its texts and ways out
// with and without a known e-mail, and a discard that fails keeps the dialog.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { heldReplicaOverlay } from '../../sync/status/held-replica';
import { SyncOverlays } from './SyncOverlays';

afterEach(cleanup);

function open(held: { pending: number; email: string | null }) {
  const app = bareApp('main', { source: { kind: 'online', id: 'online' } });
  app.ui.patch({ overlay: heldReplicaOverlay(held) });
  render(<AppRoot container={app}><SyncOverlays /></AppRoot>);
  return app;
}

const acts = () => [...document.querySelectorAll('.dialog__footer [data-act]')].map((b) => b.getAttribute('data-act'));

describe('the held-replica prompt', () => {
  // The sign-in way out needs the e-mail; without one only discarding is left.
  it.each([
    ['changes of a known account', 3, 'ana@example.org', 'These 3 changes belong to ana@example.org', ['heldLater', 'heldDiscard', 'heldSignIn']],
    ['changes of an unknown account', 1, null, 'This change belongs to another account', ['heldLater', 'heldDiscard']],
    ['a copy of a known account', 0, 'ana@example.org', 'The tasks on this device belong to ana@example.org', ['heldLater', 'heldDiscard', 'heldSignIn']],
    ['a copy of an unknown account', 0, null, 'The tasks on this device belong to another account', ['heldLater', 'heldDiscard']],
  ])('%s', async (_label, pending, email, title, buttons) => {
    open({ pending, email });
    expect(await screen.findByText(title)).toBeTruthy();
    expect(acts()).toEqual(buttons);
  });

  it('signs in as the account the changes belong to', async () => {
    const app = open({ pending: 2, email: 'ana@example.org' });
    const signIn = await screen.findByText('Sign in as ana@example.org');
    act(() => void fireEvent.click(signIn));
    expect(app.ui.get()).toMatchObject({ sync: 'signin', overlay: { type: 'signIn', src: 'online', email: 'ana@example.org' } });
  });

  it('confirms the discard, and a discard that cannot run keeps the dialog with its error', async () => {
    const app = open({ pending: 2, email: null });
    act(() => void fireEvent.click(document.querySelector('[data-act=heldDiscard]') as HTMLElement));
    expect(await screen.findByText('Discard this device’s copy?')).toBeTruthy();
    expect(document.querySelector('.consequences')?.textContent).toContain('2 changes haven’t synced yet and will be lost.');
    await act(async () => void fireEvent.click(document.querySelector('[data-act=heldDiscardConfirm]') as HTMLElement));
    expect(await screen.findByText('Couldn’t complete that. Try again.')).toBeTruthy();
    expect(app.ui.get().overlay).toMatchObject({ type: 'heldReplica', step: 'confirm' });
  });
});
