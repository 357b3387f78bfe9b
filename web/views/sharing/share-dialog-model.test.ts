// Which share dialog a share view calls for, the confirmation argument, and
// the people, counts and message forms the dialog's parts compute.
import { describe, expect, it } from 'vitest';
import type { MemberView, ShareState } from '../../sharing/share-state';
import type { ShareView } from '../../sharing/sharing-store';
import { expiryOf, formKey, parseConfirmArg, peopleCount, peopleOf, removalOf, shareDialogKind, stopReach } from './share-dialog-model';

const person = (userId: string, role: MemberView['role'], you = false): MemberView =>
  ({ userId, name: userId, email: `${userId}@example.org`, role, gender: 'unspecified', slot: 'gray', initials: userId.slice(0, 2), you });
const state = (over: Partial<ShareState> = {}): ShareState => ({
  shareId: 'sh1', entity: 'list', entityId: 'l1', title: 'Groceries', role: 'owner',
  members: [person('bo', 'editor'), person('al', 'owner', true), person('cy', 'viewer')],
  pending: [{ code: 'p1', email: 'dee@example.org', role: 'editor', expiresAt: '' }],
  codes: [], ended: false, ...over,
});
const ready = (over: Partial<ShareState> = {}): ShareView => ({ status: 'ready', state: state(over) });

describe('shareDialogKind', () => {
  it.each<[string, string, ShareView | null, string]>([
    ['this device, whatever the view', 'device', ready(), 'needsAccount'],
    ['no view yet', 'online', null, 'wait'],
    ['loading', 'server', { status: 'loading' }, 'wait'],
    ['a share the cache does not know', 'online', { status: 'error', kind: 'notFound' }, 'notShared'],
    ['a share that ended', 'online', ready({ ended: true }), 'notShared'],
    ['offline', 'online', { status: 'error', kind: 'offline' }, 'error'],
    ['another failure', 'online', { status: 'error', kind: 'failed' }, 'error'],
    ['the owner', 'online', ready(), 'owner'],
    ['an editor', 'online', ready({ role: 'editor' }), 'member'],
    ['a viewer', 'server', ready({ role: 'viewer' }), 'member'],
  ])('%s', (_label, source, view, kind) => {
    expect(shareDialogKind(source, view)).toBe(kind);
  });
});

describe('parseConfirmArg', () => {
  it.each<[unknown, ReturnType<typeof parseConfirmArg>]>([
    ['stop:l1', { kind: 'stop', rest: 'l1' }],
    ['leave:l1', { kind: 'leave', rest: 'l1' }],
    ['remove:u:2', { kind: 'remove', rest: 'u:2' }],
    ['remove:', null],
    [':l1', null],
    ['delete:l1', null],
    ['stop', null],
    [null, null],
    [42, null],
  ])('%s', (arg, parsed) => {
    expect(parseConfirmArg(arg)).toEqual(parsed);
  });
});

describe('the people of a share', () => {
  it('lists the owner first and the others in order', () => {
    expect(peopleOf(state()).map((m) => m.userId)).toEqual(['al', 'bo', 'cy']);
  });

  it.each([
    ['the owner counts pending invitations', state(), 4],
    ['a member does not see them', state({ role: 'editor' }), 3],
  ])('%s', (_label, s, n) => {
    expect(peopleCount(s)).toBe(n);
  });

  it('counts two members and one pending invitation as three people a stop reaches', () => {
    expect(stopReach(state())).toBe(3);
  });

  it.each<[string, string, string | null]>([
    ['a member', 'bo', 'member'],
    ['a pending invitation', 'p1', 'pending'],
    ['never the owner', 'al', null],
    ['nobody', 'zz', null],
  ])('a removal names %s', (_label, who, kind) => {
    expect(removalOf(state(), who)?.kind ?? null).toBe(kind);
  });
});

describe('formKey', () => {
  const has = (key: string) => ['m.project', 'm.project.f', 'm.f', 'n'].includes(key);
  it.each<[string, string | null, string | null, string]>([
    ['m', 'project', 'feminine', 'm.project.f'],
    ['m', 'project', 'masculine', 'm.project'],
    ['m', 'list', 'feminine', 'm.f'],
    ['m', 'list', 'unspecified', 'm'],
    ['n', 'project', 'feminine', 'n'],
    ['m', null, 'feminine', 'm.f'],
  ])('%s for a %s and %s', (key, kind, gender, picked) => {
    expect(formKey(has, key, kind, gender)).toBe(picked);
  });
});

describe('expiryOf', () => {
  const now = new Date(2026, 5, 10, 9, 30);
  it.each<[string | null, string]>([
    [null, 'never'],
    ['', 'never'],
    [new Date(2026, 5, 10, 23, 59, 59, 999).toISOString(), 'today'],
    [new Date(2026, 5, 11, 0, 0).toISOString(), 'date'],
    [new Date(2025, 5, 10, 12, 0).toISOString(), 'date'],
  ])('%s reads as %s', (at, kind) => {
    expect(expiryOf(at, now).kind).toBe(kind);
  });
});
