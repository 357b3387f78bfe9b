import { describe, expect, it, vi } from 'vitest';
import { dbErrorOf } from './host-errors';
import { createHostJournal } from './host-journal';

describe('host journal', () => {
  it('maps its operations onto the host commands', async () => {
    const invoke = vi.fn(async (cmd: string) => (cmd.endsWith('journal_read') ? [{ id: 'j1' }, { id: 'j2' }] : cmd.endsWith('compact') ? 1 : null));
    const journal = createHostJournal(invoke);
    await journal.append({ id: 'j3', field: 'title' });
    expect(await journal.remove('j1')).toBe(1);
    expect(await journal.count()).toBe(2);
    expect(invoke.mock.calls).toEqual([
      ['plugin:nivora-db|journal_append', { entry: { id: 'j3', field: 'title' } }],
      ['plugin:nivora-db|journal_compact', { removeIds: ['j1'] }],
      ['plugin:nivora-db|journal_read', undefined],
    ]);
  });

  it.each([
    ['a read that is not a list', 'journal_read', { entries: [] }, 'nivora-db returned an invalid journal'],
    ['an entry without an id', 'journal_read', [{ id: '' }], 'nivora-db returned an invalid journal entry'],
    ['a compact without a count', 'journal_compact', 'one', 'nivora-db returned an invalid journal count'],
  ])('refuses %s', async (_label, cmd, answer, message) => {
    const journal = createHostJournal(async () => answer);
    const run = cmd === 'journal_read' ? journal.list() : journal.remove('x');
    await expect(run).rejects.toMatchObject({ code: 'internal', message });
  });

  it('keeps the host code of a failed command', async () => {
    const journal = createHostJournal(() => Promise.reject({ code: 'disk_full', message: 'append: No space left on device' }));
    await expect(journal.append({ id: 'j' })).rejects.toMatchObject({ code: 'io_error', nativeCode: 'disk_full', message: 'append: No space left on device' });
  });
});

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
