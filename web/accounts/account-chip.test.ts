import { describe, expect, it } from 'vitest';
import { accountChip, accountChipIdentity } from './account-chip';
import type { AccountState } from './account-store';
import { emptyAccountProfile } from './account-records';

const identity = { name: 'Ana Lima', email: 'ana@example.com', initials: 'AL', slot: 'teal' as const };

describe('accountChip', () => {
  it.each([
    ['this device', 'device', identity, true, { signedIn: false }],
    ['a source signed out of', 'server', identity, false, { signedIn: false }],
    ['an identity not loaded yet', 'online', null, true, { signedIn: true, name: '', person: null }],
    ['a full identity', 'server', identity, true, { signedIn: true, name: 'Ana Lima', person: { slot: 'teal', initials: 'AL' } }],
    ['an identity without initials', 'online', { ...identity, name: '', initials: '' }, true, { signedIn: true, name: '', person: null }],
    ['an identity without a colour', 'online', { ...identity, slot: null }, true, { signedIn: true, name: 'Ana Lima', person: null }],
  ] as const)('%s', (_label, kind, id, signedIn, chip) => {
    expect(accountChip(kind, id, signedIn)).toEqual(chip);
  });
});

describe('accountChipIdentity', () => {
  const state = (over: Partial<AccountState>): AccountState => ({
    identity: 'idle', profile: emptyAccountProfile, tokenUser: null, sessions: { status: 'loading' }, passkeys: { status: 'loading' }, busy: false, ...over,
  });

  it('names the token user until the profile is loaded, then the profile', () => {
    const tokenUser = { userId: 'u1', username: 'ana@example.com' };
    const profile = { ...emptyAccountProfile, userId: 'u1', displayName: 'Ana Lima', email: 'ana@example.com' };
    expect(accountChipIdentity(state({ identity: 'loading', tokenUser, profile }))?.name).toBe('ana@example.com');
    expect(accountChipIdentity(state({ identity: 'ready', tokenUser, profile }))).toMatchObject({ name: 'Ana Lima', initials: 'AL' });
    expect(accountChipIdentity(null)).toBeNull();
  });
});
