import { describe, expect, it } from 'vitest';
import { signOutDeletedAccount, signOutFlow, syncThenSignOut, type SignOutChoice, type SyncingSignOutPort } from './sign-out-flow';

type Step = keyof SyncingSignOutPort;

/** A port that records each step and fails the one named. */
function recordingPort({ failAt = null, token = 'r1', synced = true }: { failAt?: Step | null; token?: string | null; synced?: boolean | 'throws' } = {}) {
  const calls: string[] = [];
  const step = (name: Step, value?: unknown) => async (arg?: unknown) => {
    calls.push(arg === undefined ? name : `${name}:${String(arg)}`);
    if (name === failAt) throw new Error(`${name} failed`);
    return value;
  };
  const port = {
    session: step('session', token),
    revoke: step('revoke'),
    keepCopy: step('keepCopy'),
    removeCopy: step('removeCopy'),
    clearCredentials: step('clearCredentials'),
    forgetCredentials: step('forgetCredentials'),
    openThisDevice: step('openThisDevice'),
    syncNow: async () => {
      calls.push('syncNow');
      if (synced === 'throws') throw new Error('offline');
      return { ok: synced };
    },
  } as SyncingSignOutPort;
  return { port, calls };
}

describe('signOutFlow', () => {
  it.each<[SignOutChoice, string[]]>([
    ['remove', ['session', 'removeCopy', 'forgetCredentials', 'revoke:r1', 'openThisDevice']],
    ['keep', ['session', 'keepCopy', 'clearCredentials', 'revoke:r1', 'openThisDevice']],
  ])('%s: handles the copy, then the credentials, then revokes and opens this device', async (choice, order) => {
    const { port, calls } = recordingPort();
    await signOutFlow(choice, port);
    expect(calls).toEqual(order);
  });

  it('signs out without a revoke when no session was stored', async () => {
    const { port, calls } = recordingPort({ token: null });
    await signOutFlow('keep', port);
    expect(calls).toEqual(['session', 'keepCopy', 'clearCredentials', 'openThisDevice']);
  });

  it('still opens this device when the revoke fails', async () => {
    const { port, calls } = recordingPort({ failAt: 'revoke' });
    await signOutFlow('keep', port);
    expect(calls.at(-1)).toBe('openThisDevice');
  });

  // A failure before the last step must leave the credentials and the open source alone.
  it.each<[SignOutChoice, Step, string[]]>([
    ['keep', 'session', ['session']],
    ['keep', 'keepCopy', ['session', 'keepCopy']],
    ['remove', 'removeCopy', ['session', 'removeCopy']],
    ['keep', 'clearCredentials', ['session', 'keepCopy', 'clearCredentials']],
    ['remove', 'forgetCredentials', ['session', 'removeCopy', 'forgetCredentials']],
  ])('%s: stops when %s fails', async (choice, failAt, reached) => {
    const { port, calls } = recordingPort({ failAt });
    await expect(signOutFlow(choice, port)).rejects.toThrow(`${failAt} failed`);
    expect(calls).toEqual(reached);
  });
});

describe('syncThenSignOut', () => {
  it.each([
    ['answers not ok', false],
    ['throws', 'throws'],
  ] as const)('signs nothing out when the sync %s', async (_label, synced) => {
    const { port, calls } = recordingPort({ synced });
    await expect(syncThenSignOut('remove', port)).resolves.toBe(false);
    expect(calls).toEqual(['syncNow']);
  });

  it('syncs before it signs out', async () => {
    const { port, calls } = recordingPort();
    await expect(syncThenSignOut('keep', port)).resolves.toBe(true);
    expect(calls[0]).toBe('syncNow');
    expect(calls.at(-1)).toBe('openThisDevice');
  });
});

describe('signOutDeletedAccount', () => {
  it('notes the account-deleted toast just before this device opens', async () => {
    const { port, calls } = recordingPort();
    const written: string[] = [];
    const storage = { write: (key: string) => (written.push(`${key}@${calls.length}`), { ok: true }) };
    await signOutDeletedAccount('remove', port, storage);
    expect(written).toEqual([`nivora.session.accountDeletedToast@${calls.length - 1}`]);
    expect(calls.at(-1)).toBe('openThisDevice');
  });

  it('notes nothing when an earlier step fails', async () => {
    const { port } = recordingPort({ failAt: 'forgetCredentials' });
    const written: string[] = [];
    await expect(signOutDeletedAccount('remove', port, { write: (key) => (written.push(key), { ok: true }) })).rejects.toThrow();
    expect(written).toEqual([]);
  });
});
