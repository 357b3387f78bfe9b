import { describe, expect, it } from 'vitest';
import { formatInviteCode, inviteExpiresAt, normaliseInviteCode } from './invite-codes';
import { parseJoinLink, parseJoinText } from './join-links';

describe('normaliseInviteCode', () => {
  // Typed codes carry hyphens, spaces, lower case and look-alike letters; U is outside the alphabet.
  it.each([
    ['hyphenated lower case', '7kq2-m9xz', '7KQ2M9XZ'],
    ['spaced and padded', '  7kq2 m9xz  ', '7KQ2M9XZ'],
    ['I, L and O typed for 1, 1 and 0', 'IL0O-abcd', '1100ABCD'],
    ['a U', '7KQ2M9XU', null],
    ['too short', '7KQ2M9X', null],
    ['too long', '7KQ2M9XZZ', null],
    ['the older hexadecimal form', ' 0a1b2c3d4e ', '0a1b2c3d4e'],
    ['empty', '   ', null],
  ])('%s', (_label, text, code) => {
    expect(normaliseInviteCode(text)).toBe(code);
  });
});

describe('formatInviteCode', () => {
  it.each([
    ['eight characters', '7KQ2M9XZ', '7KQ2-M9XZ'],
    ['another length', '0a1b2c3d4e', '0a1b2c3d4e'],
  ])('%s', (_label, code, shown) => {
    expect(formatInviteCode(code)).toBe(shown);
  });
});

describe('inviteExpiresAt', () => {
  // Each end is the last millisecond of a local day; from 28 October the later ones cross the
  // test zone's change back from summer time (1 November), where adding 24-hour days would drift.
  it.each([
    ['0 days is the end of today', 0, [2026, 9, 28]],
    ['1 day', 1, [2026, 9, 29]],
    ['7 days', 7, [2026, 10, 4]],
    ['30 days', 30, [2026, 10, 27]],
  ] as const)('%s', (_label, days, day) => {
    const now = new Date(2026, 9, 28, 9, 30);
    const end = new Date(inviteExpiresAt(now, days) ?? '');
    expect([end.getFullYear(), end.getMonth(), end.getDate()]).toEqual(day);
    expect([end.getHours(), end.getMinutes(), end.getSeconds(), end.getMilliseconds()]).toEqual([23, 59, 59, 999]);
  });

  it('never expires for "never"', () => {
    expect(inviteExpiresAt(new Date(2026, 0, 1), 'never')).toBeNull();
  });

  it('writes UTC text', () => {
    expect(inviteExpiresAt(new Date(2026, 0, 1, 12), 0)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });
});

describe('join links', () => {
  // What a person pastes: links of this program, web addresses ending in join/ or i/, bare codes;
  // bad escapes and other programs' links give nothing.
  it.each([
    ['app link', 'nivora://join/7kq2-m9xz', '7KQ2M9XZ'],
    ['app link in capitals with a query', 'NIVORA://JOIN/7KQ2M9XZ/?from=mail', '7KQ2M9XZ'],
    ['path', '/join/7KQ2M9XZ#top', '7KQ2M9XZ'],
    ['escaped hyphen', 'nivora://join/7KQ2%2DM9XZ', '7KQ2M9XZ'],
    ['web address with /i/', 'https://nivora.example/i/7kq2m9xz', '7KQ2M9XZ'],
    ['web address with /join/ and a slash', 'https://nivora.example/join/7kq2m9xz/', '7KQ2M9XZ'],
    ['bare code', ' 7kq2 m9xz ', '7KQ2M9XZ'],
    ['bad escape in a link', 'nivora://join/7KQ2%ZZM9XZ', null],
    ['bad escape in an address', 'https://x.example/i/%E0%A4%A', null],
    ['another program', 'otherapp://join/7KQ2M9XZ', null],
    ['a file address', 'file:///home/i/7KQ2M9XZ', null],
    ['an invalid code', 'nivora://join/UUUUUUUU', null],
  ])('%s', (_label, text, code) => {
    expect(parseJoinLink(text)).toBe(code);
  });

  it.each([
    ['app link', 'nivora://join/7kq2m9xz', '7KQ2M9XZ'],
    ['bare join path', 'join/7KQ2M9XZ?x=1', '7KQ2M9XZ'],
    ['web address', 'https://nivora.example/join/7KQ2M9XZ', null],
    ['bare code', '7KQ2M9XZ', null],
  ])('parseJoinText: %s', (_label, text, code) => {
    expect(parseJoinText(text)).toBe(code);
  });
});
