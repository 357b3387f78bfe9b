import { describe, expect, it } from 'vitest';
import { lock, makeProject, makeRaw } from './read-model/test-records';
import { buildWorkspaceModel } from './read-model/workspace-model';
import { lockedProjectOf } from './workspace-locks';

const raw = makeRaw({
  projects: [makeProject({ id: 'p', name: 'Payroll', color: '#c92e3b' }), makeProject({ id: 'q' })],
  locks: [lock('project', 'p')],
});

describe('lockedProjectOf', () => {
  // Only a lock that hides the project counts: an unlocked session or a missing PIN shows it.
  it.each([
    ['a locked project in a locked session', 'p', { hasPin: true, unlocked: false }, { id: 'p', name: 'Payroll', color: '#c92e3b' }],
    ['the same project once unlocked', 'p', { hasPin: true, unlocked: true }, null],
    ['a stored lock without a PIN', 'p', { hasPin: false, unlocked: false }, null],
    ['a project without a lock', 'q', { hasPin: true, unlocked: false }, null],
    ['no scope', undefined, { hasPin: true, unlocked: false }, null],
  ])('answers for %s', (_label, scope, session, lockedProject) => {
    expect(lockedProjectOf({ model: buildWorkspaceModel(raw, session), scope })).toEqual({ lockedProject });
  });
});
