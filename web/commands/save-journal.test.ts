import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSaveJournal, retryDelaySec } from './save-journal';
import { memoryJournal, sequentialIds } from './testing/fixtures';

const at = (iso: string) => () => new Date(iso);

function journalOver(mem = memoryJournal(), clock = at('2026-03-01T12:00:00.000Z')) {
  return createSaveJournal({ platform: mem.port, clock, sourceId: 'local', ids: sequentialIds() });
}

const title = (value: string) => ({ entity: 'task', entityId: 'task_a', field: 'title', value });

describe('save journal', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('keeps only the newest entry of a field after two write-aheads', async () => {
    const mem = memoryJournal();
    const journal = journalOver(mem);
    await journal.writeAhead(title('a'));
    const second = await journal.writeAhead(title('ab'));
    expect((await journal.entries()).map((e) => [e.id, e.value])).toEqual([[second, 'ab']]);
  });

  it('lists only its own source, oldest first, and skips malformed entries', async () => {
    const entry = (id: string, sourceId: string, attemptedAt: string) => ({
      id, sourceId, entity: 'task', entityId: 'task_a', field: id, value: 1, attemptedAt,
    });
    const mem = memoryJournal([
      entry('pc_2', 'local', '2026-03-01T12:00:02.000Z'),
      entry('pc_1', 'local', '2026-03-01T12:00:01.000Z'),
      entry('pc_x', 'online', '2026-03-01T12:00:00.000Z'),
      { id: 'pc_bad', sourceId: 'local' },
    ]);
    expect((await journalOver(mem).entries()).map((e) => e.id)).toEqual(['pc_1', 'pc_2']);
  });

  it('leaves the journal alone when the append fails', async () => {
    const mem = memoryJournal();
    const journal = journalOver(mem);
    await journal.writeAhead(title('a'));
    mem.state.failAppend = true;
    await expect(journal.writeAhead(title('b'))).rejects.toThrow('disk full');
    expect(mem.lines).toHaveLength(1);
  });

  it('retries after 1, 2, 4, 8, 16, 30 and 30 seconds until a try succeeds', async () => {
    const journal = journalOver();
    const tries: number[] = [];
    let calls = 0;
    journal.scheduleRetry('pc_1', async () => {
      tries.push(Date.now());
      calls += 1;
      if (calls === 3) throw new Error('still failing');
      return calls >= 7;
    });
    const start = Date.now();
    await vi.advanceTimersByTimeAsync(200_000);
    const gaps = tries.map((t, i) => (t - (i === 0 ? start : (tries[i - 1] as number))) / 1000);
    expect([gaps, journal.retrying()]).toEqual([[1, 2, 4, 8, 16, 30, 30], []]);
    expect([0, 1, 2, 3, 4, 5, 6].map(retryDelaySec)).toEqual([1, 2, 4, 8, 16, 30, 30]);
  });

  it('schedules nothing after dispose', async () => {
    const journal = journalOver();
    const attempt = vi.fn(async () => true);
    journal.scheduleRetry('pc_1', attempt);
    journal.dispose();
    journal.scheduleRetry('pc_2', attempt);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(attempt).not.toHaveBeenCalled();
  });

  it('cancels the retry of an entry once it is committed', async () => {
    const mem = memoryJournal();
    const journal = journalOver(mem);
    const id = await journal.writeAhead(title('a'));
    const attempt = vi.fn(async () => true);
    journal.scheduleRetry(id, attempt);
    await journal.committed(id);
    await vi.advanceTimersByTimeAsync(60_000);
    expect([attempt.mock.calls.length, mem.lines.length]).toEqual([0, 0]);
  });
});
