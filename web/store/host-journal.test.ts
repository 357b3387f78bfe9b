import { describe, expect, it, vi } from 'vitest';
import { createHostJournal } from './host-journal';

describe('host journal', () => {
  it('maps its operations onto the plugin journal commands', async () => {
    const invoke = vi.fn(async (cmd: string) => (cmd.endsWith('journal_read') ? [{ id: 'j1' }, { id: 'j2' }] : cmd.endsWith('compact') ? 1 : null));
    const journal = createHostJournal(invoke);
    await journal.append({ id: 'j3', field: 'title' });
    expect(await journal.remove('j1')).toBe(1);
    expect(await journal.count()).toBe(2);
    expect(invoke.mock.calls).toEqual([
      ['plugin:nivora-db|journal_append', { entry: { id: 'j3', field: 'title' } }],
      ['plugin:nivora-db|journal_compact', { removeIds: ['j1'] }],
      ['plugin:nivora-db|journal_read', {}],
    ]);
  });

  // Every answer shape the host could get wrong; a count must be a number.
  it.each([
    ['a read that is not a list', 'journal_read', { entries: [] }, 'nivora-db returned an invalid journal'],
    ['an entry without an id', 'journal_read', [{ id: '' }], 'nivora-db returned an invalid journal entry'],
    ['an entry that is not an object', 'journal_read', ['j1'], 'nivora-db returned an invalid journal entry'],
    ['a compact without a count', 'journal_compact', null, 'nivora-db returned an invalid journal count'],
    ['a compact with a text count', 'journal_compact', 'one', 'nivora-db returned an invalid journal count'],
  ])('refuses %s', async (_label, cmd, answer, message) => {
    const journal = createHostJournal(async () => answer);
    const run = cmd === 'journal_read' ? journal.list() : journal.remove('x');
    await expect(run).rejects.toMatchObject({ code: 'internal', message });
  });

  it('passes a failed command on as the host rejected it', async () => {
    const rejection = { code: 'disk_full', message: 'append: No space left on device' };
    const journal = createHostJournal(() => Promise.reject(rejection));
    await expect(journal.append({ id: 'j' })).rejects.toBe(rejection);
  });
});
