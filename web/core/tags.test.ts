import { describe, expect, it } from 'vitest';
import { tagIdOf } from './tag-names';
import { resolveTagByName, type TagRow } from './tags';

const NOW = '2025-03-10T09:00:00.000Z';
const GONE = '2025-01-01T00:00:00.000Z';

function makeTag(over: Partial<TagRow> & { name: string }): TagRow {
  return { id: tagIdOf(over.name), color: null, isSample: false, extra: null, updatedAt: GONE, deletedAt: null, ...over };
}

describe('resolveTagByName', () => {
  it('reuses a live tag whose name normalises alike, with no write', () => {
    const work = makeTag({ name: 'Work' });
    expect(resolveTagByName([work], 'work', NOW)).toEqual({ kind: 'reuse', tag: work, ops: [] });
  });

  it('revives a tombstoned tag of another case under its old id', () => {
    const old = makeTag({ id: 'tg_legacy', name: 'work', deletedAt: GONE });
    expect(resolveTagByName([old], 'Work', NOW)).toEqual({
      kind: 'revive',
      tag: { ...old, deletedAt: null, updatedAt: NOW },
      ops: [{ kind: 'tag.untombstone', id: 'tg_legacy', stamp: null }],
    });
  });

  // A tombstone of the exact name must not be revived beside a live twin.
  it('prefers a live normalised match to reviving an exact tombstone', () => {
    const exactDead = makeTag({ id: 'tg_dead', name: 'Work', deletedAt: GONE });
    const liveTwin = makeTag({ id: 'tg_live', name: 'WORK' });
    expect(resolveTagByName([exactDead, liveTwin], 'Work', NOW)).toMatchObject({ kind: 'reuse', tag: liveTwin, ops: [] });
  });

  it('prefers the live exact name to a live normalised match', () => {
    const upper = makeTag({ id: 'tg_upper', name: 'WORK' });
    const exact = makeTag({ id: 'tg_exact', name: 'Work' });
    expect(resolveTagByName([upper, exact], 'Work', NOW).tag).toBe(exact);
  });

  it('revives the tombstone carrying the derived id among several', () => {
    const first = makeTag({ id: 'tg_a', name: 'WORK', deletedAt: GONE });
    const derived = makeTag({ name: 'work ', deletedAt: GONE });
    expect(resolveTagByName([first, derived], 'Work', NOW).tag.id).toBe(tagIdOf('work'));
  });

  it('reuses a tag that holds the derived id under another name', () => {
    const renamed = makeTag({ id: tagIdOf('work'), name: 'Job' });
    expect(resolveTagByName([renamed], 'Work', NOW)).toMatchObject({ kind: 'reuse', tag: renamed });
  });

  it('creates a tag with the derived id and the name as typed', () => {
    const result = resolveTagByName([makeTag({ name: 'home' })], ' Deep  Work ', NOW, 'blue');
    const row = { id: tagIdOf('deep work'), name: ' Deep  Work ', color: 'blue', isSample: false, extra: null, updatedAt: NOW, deletedAt: null };
    expect(result).toEqual({ kind: 'create', tag: row, ops: [{ kind: 'tag.insert', row }] });
  });

  it.each([
    ['white space', ' \t '],
    ['Arabic marks only', 'ًـٰ'],
  ])('refuses a name of %s', (_label, name) => {
    expect(() => resolveTagByName([], name, NOW)).toThrow(new RangeError('a tag name needs at least one letter'));
  });
});
