import { describe, expect, it } from 'vitest';
import { lockedProjectOf, type LockModel } from './workspace-lock';

const model: LockModel = {
  projects: [
    { project: { id: 'p1', name: 'Home', color: 'teal' }, hidden: true },
    { project: { id: 'p2', name: 'Work', color: null }, hidden: false },
  ],
};

describe('lockedProjectOf', () => {
  it.each([
    ['a hidden scope project', 'p1', { id: 'p1', name: 'Home', color: 'teal' }],
    ['a visible scope project', 'p2', null],
    ['an unknown project', 'p9', null],
    ['no scope', null, null],
  ])('answers for %s', (_label, scope, lockedProject) => {
    expect(lockedProjectOf({ model, scope })).toEqual({ lockedProject });
  });
});
