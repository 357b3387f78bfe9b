import { describe, expect, it } from 'vitest';
import { keep, keptChangesMax, type KeptSet } from './kept-changes';

const entry = (id: string) => ({ side: 'out' as const, entity: 'list', id, error: 'body_too_large' });

describe('the kept set', () => {
  it('stays within its bound, dropping the oldest, and a row kept again counts as new', () => {
    const set: KeptSet = new Map();
    for (let i = 0; i < keptChangesMax; i += 1) keep(set, entry(`r${i}`));
    keep(set, entry('r0'));
    keep(set, entry('extra'));
    expect(set.size).toBe(keptChangesMax);
    const ids = [...set.values()].map((k) => k.id);
    expect(ids).not.toContain('r1');
    expect(ids.slice(-2)).toEqual(['r0', 'extra']);
  });
});
