// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { useSignedOutToast } from './account-hooks';

afterEach(cleanup);

function Probe() {
  useSignedOutToast();
  return null;
}

/** Mounts the main window twice over one app, as two starts over one device storage. */
function twoStarts(notes: readonly string[]) {
  const app = bareApp();
  for (const key of notes) app.platform.storage.write(key, true);
  const toastKeys = () => app.feedback.store.getState().toasts.map((t) => t.key);
  render(<AppRoot container={app}><Probe /></AppRoot>);
  const first = toastKeys();
  cleanup();
  render(<AppRoot container={app}><Probe /></AppRoot>);
  const both = toastKeys();
  app.disposeAll();
  return { first, both };
}

describe('useSignedOutToast', () => {
  it.each([
    ['a sign-out', ['nivora.session.signedOutToast'], ['toast.signedOut']],
    // The deletion's sign-out leaves both notes: only the deletion is told, and only once.
    ['an account deletion', ['nivora.session.signedOutToast', 'nivora.session.accountDeletedToast'], ['acct.x.deletedToast']],
    ['a start without notes', [], []],
  ])('after %s: tells it at the first start only', (_label, notes, keys) => {
    const { first, both } = twoStarts(notes);
    expect(first).toEqual(keys);
    expect(both).toEqual(keys);
  });
});
