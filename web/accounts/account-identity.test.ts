import { describe, expect, it } from 'vitest';
import { accountIdentity, avatarSlotFor, decodeTokenUser, initialsOf } from './account-identity';

const base64url = (text: string) => Buffer.from(text, 'utf8').toString('base64url');
const jwt = (payload: string) => `eyJhbGciOiJIUzI1NiJ9.${base64url(payload)}.sig`;

describe('decodeTokenUser', () => {
  // Anything that is not a token naming someone reads as nobody, never as a throw.
  it.each([
    ['a text without a dot', 'opaque-token', null],
    ['a payload that is not base64', 'a.%%%.c', null],
    ['a payload that is not JSON', `a.${base64url('not json')}.c`, null],
    ['a payload that is not UTF-8', `a.${Buffer.from([0xff, 0xfe]).toString('base64url')}.c`, null],
    ['a payload that is a list', jwt('["u1"]'), null],
    ['an empty sub and no username', jwt('{"sub":""}'), null],
    ['only a username', jwt('{"username":"ana@example.com"}'), { userId: null, username: 'ana@example.com' }],
    ['a sub and a username', jwt('{"sub":"u1","username":"ana"}'), { userId: 'u1', username: 'ana' }],
    ['a sub that is a number', jwt('{"sub":7,"username":"ana"}'), { userId: null, username: 'ana' }],
    ['a name outside ASCII, unpadded', jwt('{"sub":"u2","username":"سارة"}'), { userId: 'u2', username: 'سارة' }],
  ])('%s', (_label, token, user) => {
    expect(decodeTokenUser(token)).toEqual(user);
  });
});

describe('accountIdentity', () => {
  const profile = { displayName: '', email: '' };
  it.each([
    ['nothing known', { tokenUser: null, profileLoaded: false, profile }, null],
    ['a blank display name takes the e-mail',
      { userId: 'u1', tokenUser: null, profileLoaded: true, profile: { displayName: '  ', email: 'ana@example.com' } },
      { name: 'ana@example.com', email: 'ana@example.com', initials: 'A', slot: avatarSlotFor('u1') }],
    ['a loaded profile wins over the token',
      { tokenUser: { userId: 'u1', username: 'x@example.com' }, profileLoaded: true, profile: { displayName: ' Ana  Lopez Ruiz ', email: 'a@b.c' } },
      { name: 'Ana  Lopez Ruiz', email: 'a@b.c', initials: 'AL', slot: avatarSlotFor('u1') }],
    ['a token user with an e-mail for a name',
      { tokenUser: { userId: null, username: 'ana@example.com' }, profileLoaded: false, profile },
      { name: 'ana@example.com', email: 'ana@example.com', initials: 'A', slot: null }],
    ['a token user with a plain name', { tokenUser: { userId: 'u9', username: 'ana' }, profileLoaded: false, profile },
      { name: 'ana', email: '', initials: 'A', slot: avatarSlotFor('u9') }],
  ])('%s', (_label, input, identity) => {
    expect(accountIdentity(input)).toEqual(identity);
  });

  it.each([
    ['  ana   maría  lópez ', 'AM'],
    ['', ''],
    ['\u{1D4D0}lpha beta', '\u{1D4D0}B'],
  ])('initialsOf %j is %j', (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });

  // The sum of code units modulo the twelve slots, in the palette's order.
  it.each([['', 'red'], ['a', 'orange'], ['ab', 'lime'], ['\u000b', 'gray']])('avatarSlotFor %j is %s', (id, slot) => {
    expect(avatarSlotFor(id)).toBe(slot);
  });
});
