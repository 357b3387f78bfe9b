import { expect, it } from 'vitest';
import { dbErrorOf } from './host-errors';

it.each([
  ['guard_mismatch', { code: 'guard_mismatch', message: 'm' }, 'state_mismatch', 'm', 'guard_mismatch'],
  ['outside_scope', { code: 'outside_scope', message: 'm' }, 'permission_blocked', 'm', 'outside_scope'],
  ['too_large', { code: 'too_large', message: 'm' }, 'unsupported', 'm', 'too_large'],
  ['an unknown code', { code: 'weird', message: 'm' }, 'internal', 'm', 'weird'],
  ['a code of an object prototype', { code: 'toString', message: 'm' }, 'internal', 'm', 'toString'],
  ['a text rejection', 'plugin nivora-db is not available yet', 'internal', 'plugin nivora-db is not available yet', 'internal'],
  ['nothing at all', undefined, 'internal', 'nivora-db call failed', 'internal'],
])('normalises a database rejection with %s', (_label, rejection, code, message, nativeCode) => {
  const error = dbErrorOf(rejection);
  expect(error).toMatchObject({ code, message, nativeCode });
  expect(error.cause).toBe(rejection);
});
