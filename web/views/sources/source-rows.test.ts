import { describe, expect, it } from 'vitest';
import { sourceBadge, sourceOfArg, type BadgeFacts } from './source-rows';

const facts = (over: Partial<BadgeFacts>): BadgeFacts => ({ kind: 'server', isOpen: false, openKind: 'device', sync: 'local', pending: 0, server: 'idle', ...over });

describe('sourceBadge', () => {
  it.each([
    ['an unbound device', { kind: 'device' as const, isOpen: true }, null],
    ['an open server that failed', { isOpen: true, sync: 'error' as const }, 'danger src.st.error'],
    ['an open server offline', { isOpen: true, sync: 'offline' as const }, 'warning sync.offline'],
    ['an open bound device with work', { kind: 'boundDevice' as const, isOpen: true, sync: 'pending' as const, pending: 3 }, 'warning sync.pendingN'],
    ['an open server needing sign-in', { isOpen: true, sync: 'signin' as const }, 'warning src.st.needsSignIn'],
    ['an open server filling its copy', { isOpen: true, sync: 'first-sync' as const }, 'success src.st.synced'],
    ['online while this device is open', { kind: 'online' as const }, 'default src.st.signedOut'],
    ['online while a server is open', { kind: 'online' as const, openKind: 'server' as const }, 'default src.st.notConnected'],
    ['a server being connected', { server: 'connecting' as const }, 'spinner src.st.connecting'],
    ['a server out of reach', { server: 'unreachable' as const }, 'danger src.st.unreachable'],
    ['a server not open', {}, 'default src.st.notConnected'],
  ])('shows %s', (_label, over, shown) => {
    const badge = sourceBadge(facts(over));
    expect(badge === null ? null : `${'spinner' in badge ? 'spinner' : badge.tone} ${badge.text.key}`).toBe(shown);
  });
});

describe('sourceOfArg', () => {
  const server = { id: 'ds_a', kind: 'server' as const, label: 'A', url: 'https://a.example' };
  const list = [{ id: 'local', kind: 'device' as const, label: '', url: null }, server];
  it.each([
    [7, null], ['ds_a', 'ds_a'], ['device', 'local'], ['online', 'online'], ['server', 'ds_a'], ['ds_gone', null],
  ])('reads %j', (arg, id) => {
    expect(sourceOfArg(list, arg)?.id ?? null).toBe(id);
  });
});
