import { describe, expect, it } from 'vitest';
import { formatRecoveryCode, validateSignUp } from './sign-up-rules';

const ok = { name: ' Ana ', email: ' ana@example.com ', password: 'longenough', confirm: 'longenough' };

describe('validateSignUp', () => {
  // Only the first failing rule is reported; length units differ between the two password bounds.
  it.each([
    ['a 129-character name', { ...ok, name: 'x'.repeat(129), email: '' }, { field: 'name', reason: 'tooLong' }],
    ['a blank e-mail', { ...ok, email: '  ' }, { field: 'email', reason: 'required' }],
    ['an e-mail without a dot', { ...ok, email: 'ana@example' }, { field: 'email', reason: 'format' }],
    ['a 255-character e-mail', { ...ok, email: `${'a'.repeat(243)}@example.com` }, { field: 'email', reason: 'format' }],
    ['a short password', { ...ok, password: 'short', confirm: 'short' }, { field: 'password', reason: 'tooShort' }],
    ['129 astral characters', { ...ok, password: '😀'.repeat(129), confirm: '😀'.repeat(129) }, { field: 'password', reason: 'tooLong' }],
    ['a different confirmation', { ...ok, confirm: 'longenougH' }, { field: 'confirm', reason: 'mismatch' }],
  ])('refuses %s', (_label, values, problem) => {
    expect(validateSignUp(values)).toEqual({ ok: false, problem });
  });

  it.each([
    ['four astral characters pass the minimum', '😀😀😀😀'],
    ['128 astral characters pass the maximum', '😀'.repeat(128)],
  ])('%s', (_label, password) => {
    expect(validateSignUp({ ...ok, password, confirm: password })).toEqual({ ok: true, value: { name: 'Ana', email: 'ana@example.com', password } });
  });
});

describe('formatRecoveryCode', () => {
  it.each([['AbCd 12-34x', 'abcd-1234'], ['abc', 'abc'], ['abcd-1234', 'abcd-1234'], ['ab!cd', 'abcd']])('%s becomes %s', (typed, code) => {
    expect(formatRecoveryCode(typed)).toBe(code);
  });
});
