import { describe, expect, it } from 'vitest';
import { releaseNotes } from './release-notes';
import { releaseNotesFor, validateReleaseNotes, type ReleaseNote } from './release-notes-table';

const item = (patch: Record<string, unknown> = {}) => ({ kind: 'new', channels: 'all', en: 'A change', ar: 'تغيير', ...patch });
const entry = (version: string, date: string | null, patch: Record<string, unknown> = {}) => ({ version, date, items: [item()], ...patch });
const long = 'x'.repeat(301);

describe('validateReleaseNotes', () => {
  it('accepts the shipped table and freezes it', () => {
    expect(releaseNotes.map((n) => n.version)).toEqual(['2.0.0']);
    expect(releaseNotes[0]?.date).toBeNull();
    expect(Object.isFrozen(releaseNotes) && Object.isFrozen(releaseNotes[0]?.items)).toBe(true);
  });

  it('accepts an undated newest entry above dated ones, versions compared as numbers', () => {
    const table = [entry('2.10.0', null), entry('2.9.1', '2026-02-01'), entry('2.9.0', '2026-02-01'), entry('0.0.0', '2025-01-31')];
    expect(validateReleaseNotes(table)).toHaveLength(4);
  });

  // One case per reason the check can give, each naming the entry or item at fault.
  it.each([
    ['not an array', { version: '1.0.0' }, 'the table is not an array'],
    ['an entry that is not an object', [entry('2.0.0', null), 'x'], 'entry 1 is not an object'],
    ['a version with a leading zero', [entry('2.01.0', null)], 'entry 0 has a bad version'],
    ['a version of two parts', [entry('2.0', null)], 'entry 0 has a bad version'],
    ['a repeated version', [entry('2.0.0', null), entry('2.0.0', '2026-01-01')], 'version 2.0.0 appears twice'],
    ['entries oldest first', [entry('1.9.0', '2026-01-01'), entry('1.10.0', '2026-02-01')], 'version 1.10.0 is not older than 1.9.0 (newest first)'],
    ['a second entry without a date', [entry('2.0.0', null), entry('1.0.0', null)], 'version 1.0.0 has no date but is not the newest'],
    ['a date that does not exist', [entry('2.0.0', '2026-02-30')], 'version 2.0.0 has a bad date'],
    ['a missing date', [{ version: '2.0.0', items: [item()] }], 'version 2.0.0 has a bad date'],
    ['an older entry dated later', [entry('2.0.0', '2026-01-01'), entry('1.0.0', '2026-03-01')], 'version 2.0.0 is dated before 1.0.0'],
    ['no items', [entry('2.0.0', null, { items: [] })], 'version 2.0.0 has no items'],
    ['an item that is not an object', [entry('2.0.0', null, { items: [item(), null] })], 'version 2.0.0 item 1 is not an object'],
    ['an unknown kind', [entry('2.0.0', null, { items: [item({ kind: 'removed' })] })], 'version 2.0.0 item 0 has an unknown kind "removed"'],
    ['an empty channel list', [entry('2.0.0', null, { items: [item({ channels: [] })] })], 'version 2.0.0 item 0 needs "all" or a non-empty channel list'],
    ['a channel word other than all', [entry('2.0.0', null, { items: [item({ channels: 'desktop' })] })], 'version 2.0.0 item 0 needs "all" or a non-empty channel list'],
    ['an unknown channel', [entry('2.0.0', null, { items: [item({ channels: ['desktop', 'ios'] })] })], 'version 2.0.0 item 0 has an unknown channel "ios"'],
    ['a repeated channel', [entry('2.0.0', null, { items: [item({ channels: ['web', 'web'] })] })], 'version 2.0.0 item 0 lists channel "web" twice'],
    ['an empty English text', [entry('2.0.0', null, { items: [item({ en: ' ' })] })], 'version 2.0.0 item 0 has an empty en'],
    ['a missing Arabic text', [entry('2.0.0', null, { items: [item({ ar: undefined })] })], 'version 2.0.0 item 0 has an empty ar'],
    ['a long Arabic text', [entry('2.0.0', null, { items: [item({ ar: long })] })], 'version 2.0.0 item 0 ar is longer than 300 characters'],
  ])('refuses %s', (_label, table, reason) => {
    expect(() => validateReleaseNotes(table)).toThrow(new Error(`release-notes.json: ${reason}`));
  });
});

describe('releaseNotesFor', () => {
  const notes = validateReleaseNotes([
    entry('2.1.0', null, { items: [item({ channels: ['android'] })] }),
    entry('2.0.0', '2026-01-10', { items: [item({ en: 'all' }), item({ en: 'desk', channels: ['desktop'] }), item({ en: 'web', channels: ['web', 'server'] })] }),
  ]);
  const texts = (list: readonly ReleaseNote[]) => list.map((n) => [n.version, n.items.map((i) => i.en)]);

  it.each([
    ['desktop', ['desktop'], [['2.0.0', ['all', 'desk']]]],
    ['android, keeping its own entry', ['android'], [['2.1.0', ['A change']], ['2.0.0', ['all']]]],
    ['two channels', ['desktop', 'server'], [['2.0.0', ['all', 'desk', 'web']]]],
    ['no channel at all', [], []],
  ] as const)('keeps the notes of %s', (_label, channels, expected) => {
    expect(texts(releaseNotesFor(notes, channels))).toEqual(expected);
  });

  it('lists the shared and desktop items of 2.0.0 for the desktop app', () => {
    const [desktop] = releaseNotesFor(releaseNotes, ['desktop']);
    expect(desktop?.items.every((i) => i.channels === 'all' || i.channels.includes('desktop'))).toBe(true);
    expect(desktop?.items.filter((i) => i.channels === 'all')).toHaveLength(3);
    expect(desktop?.items.map((i) => i.en)).toContain('Sticky notes, a compact window, a focus timer and quick add from anywhere.');
  });
});
