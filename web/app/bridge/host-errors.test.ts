import { expect, it } from 'vitest';
import { dbErrorOf } from './host-errors';

it.each([
  ['guard_mismatch', { code: 'guard_mismatch', message: 'm' }, 'state_mismatch', 'm'],
  ['outside_scope', { code: 'outside_scope', message: 'm' }, 'permission_blocked', 'm'],
  ['too_large', { code: 'too_large', message: 'm' }, 'unsupported', 'm'],
  ['an unknown code', { code: 'weird', message: 'm' }, 'internal', 'm'],
  ['a text rejection', 'plugin nivora-db is not available yet', 'internal', 'plugin nivora-db is not available yet'],
  ['nothing at all', undefined, 'internal', 'nivora-db call failed'],
])('normalises a database rejection with %s', (_label, rejection, code, message) => {
  expect(dbErrorOf(rejection)).toMatchObject({ code, message });
});
