// Revealing a file on the desktop platform: only a file this window saved is
// shown; any other path ends in the error toast.
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import { revealAttachment } from './reveal-attachment';

const store = appsOnStore();

describe('revealAttachment', () => {
  it('refuses a path this window did not save, with the error toast', async () => {
    const w = await store.open([]);
    expect(await revealAttachment(w.app, '/home/someone/.ssh/id_ed25519')).toBe(false);
    expect(w.app.feedback.store.getState().toasts.map((t) => t.key)).toEqual(['admin.err.generic']);
  });
});
