// The autosave model with fake timers: what is written when, and what the
// indicator and the kept values show while writes run, fail and settle.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutosave, type Autosave } from './autosave';

type Call = { field: string; value: unknown; settle: (ok: boolean) => void };

function harness(opts: { offline?: boolean } = {}) {
  const calls: Call[] = [];
  let offline = opts.offline ?? false;
  const model = createAutosave({
    clock: { setTimeout: (run, ms) => setTimeout(run, ms), clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) },
    write: (field, value) => new Promise<boolean>((resolve) => calls.push({ field, value, settle: resolve })),
    offline: () => offline,
  });
  const notified = vi.fn();
  model.subscribe(notified);
  return {
    model, calls, notified,
    setOffline(v: boolean) { offline = v; model.syncChanged(); },
    written: () => calls.map((c) => [c.field, c.value]),
  };
}

const tick = async (ms: number) => {
  await vi.advanceTimersByTimeAsync(ms);
};
const snap = (m: Autosave) => m.getSnapshot();

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('typed input', () => {
  // Typing restarts the 600 ms wait; picked values and blur write at once.
  it.each([
    ['two letters within the wait write once', (m: Autosave) => { m.type('title', 'a'); return tick(300).then(() => m.type('title', 'ab')).then(() => tick(600)); }, [['title', 'ab']]],
    ['a pause of 600 ms writes each', (m: Autosave) => { m.type('notes', 'a'); return tick(600).then(() => m.type('notes', 'ab')).then(() => tick(600)); }, [['notes', 'a'], ['notes', 'ab']]],
    ['nothing before the wait ends', (m: Autosave) => { m.type('notes', 'x'); return tick(599); }, []],
    ['blur writes the pending value at once', (m: Autosave) => { m.type('notes', 'x'); void m.blur('notes'); return tick(0); }, [['notes', 'x']]],
    ['a picked value is written at once', (m: Autosave) => { void m.choose('effort', 3); return tick(0); }, [['effort', 3]]],
    ['a title is written trimmed', (m: Autosave) => { m.type('title', '  Buy milk '); return tick(600); }, [['title', 'Buy milk']]],
    ['a blank title is never written', (m: Autosave) => { m.type('title', '   '); void m.blur('title'); return tick(1000); }, []],
    ['flush writes every pending field', (m: Autosave) => { m.type('title', 'T'); m.type('notes', 'N'); void m.flush(); return tick(0); }, [['title', 'T'], ['notes', 'N']]],
  ])('%s', async (_label, act, expected) => {
    const h = harness();
    await act(h.model);
    expect(h.written()).toEqual(expected);
  });

  it('keeps the typed title with its spaces while focused, and the stored one after blur', async () => {
    const h = harness();
    h.model.type('title', ' Call Ann ');
    await tick(600);
    h.calls[0]?.settle(true);
    await tick(0);
    expect(snap(h.model).kept).toEqual({ title: ' Call Ann ' });
    await h.model.blur('title');
    expect(snap(h.model).kept).toEqual({});
    expect(snap(h.model).indicator).toBe('saved');
  });

  it('refuses a cleared title in place and drops it on close', async () => {
    const h = harness();
    h.model.type('title', '');
    expect(snap(h.model)).toMatchObject({ titleError: true, kept: { title: '' } });
    await h.model.close();
    expect(snap(h.model)).toMatchObject({ titleError: false, kept: {}, closed: true });
    expect(h.calls).toEqual([]);
  });
});

describe('the indicator', () => {
  // "Saving…" only after 300 ms of writes in flight, so quick saves never flicker.
  it.each([
    ['settles in 200 ms', 200, ['saved', 'saved']],
    ['settles in 500 ms', 500, ['saved', 'saving']],
  ])('a write that %s', async (_label, takes, [at250, at400]) => {
    const h = harness();
    void h.model.choose('effort', 2);
    await tick(250);
    expect(snap(h.model).indicator).toBe(at250);
    if (takes < 400) h.calls[0]?.settle(true);
    await tick(150);
    expect(snap(h.model).indicator).toBe(at400);
    h.calls[0]?.settle(true);
    await tick(0);
    expect(snap(h.model).indicator).toBe('saved');
  });

  it('shows failed until a retry saves, keeping the value on screen', async () => {
    const h = harness();
    void h.model.choose('urgency', 'high');
    h.calls[0]?.settle(false);
    await tick(0);
    expect(snap(h.model)).toMatchObject({ indicator: 'failed', failed: ['urgency'], kept: { urgency: 'high' } });
    void h.model.retry();
    await tick(0);
    expect(h.written()).toEqual([['urgency', 'high'], ['urgency', 'high']]);
    h.calls[1]?.settle(true);
    await tick(0);
    expect(snap(h.model)).toMatchObject({ indicator: 'saved', failed: [], kept: {} });
  });

  it('reads offline while nothing failed or shows saving, and a thrown write counts as failed', async () => {
    const throwing = createAutosave({
      clock: { setTimeout: (r, ms) => setTimeout(r, ms), clearTimeout: (x) => clearTimeout(x as ReturnType<typeof setTimeout>) },
      write: () => Promise.reject(new Error('disk')),
      offline: () => true,
    });
    expect(throwing.getSnapshot().indicator).toBe('offline');
    await throwing.choose('effort', 1);
    expect(throwing.getSnapshot().indicator).toBe('failed');
    const h = harness();
    h.setOffline(true);
    expect(snap(h.model).indicator).toBe('offline');
  });

  it('replaces the snapshot only on a change', async () => {
    const h = harness();
    const first = snap(h.model);
    expect(snap(h.model)).toBe(first);
    h.model.type('notes', 'n');
    expect(snap(h.model)).not.toBe(first);
  });
});

describe('latest write wins', () => {
  it('ignores a slow earlier write that settles after a later one', async () => {
    const h = harness();
    void h.model.choose('effort', 1);
    void h.model.choose('effort', 2);
    h.calls[1]?.settle(true);
    await tick(0);
    h.calls[0]?.settle(false);
    await tick(0);
    expect(snap(h.model)).toMatchObject({ indicator: 'saved', failed: [], kept: {} });
  });

  it('keeps a value typed while its earlier write was in flight', async () => {
    const h = harness();
    h.model.type('notes', 'a');
    await tick(600);
    h.model.type('notes', 'ab');
    h.calls[0]?.settle(true);
    await tick(0);
    expect(snap(h.model).kept).toEqual({ notes: 'ab' });
  });
});

describe('closing', () => {
  it('beginClose writes what is pending and waits for it', async () => {
    const h = harness();
    h.model.type('notes', 'draft');
    let done = false;
    void h.model.beginClose().then(() => (done = true));
    await tick(0);
    expect(h.written()).toEqual([['notes', 'draft']]);
    expect(done).toBe(false);
    h.calls[0]?.settle(true);
    await tick(0);
    expect(done).toBe(true);
  });

  // A failed field is tried once more at close, unless it failed during the closing flush.
  it.each([
    ['failed before closing', false, [['effort', 5], ['effort', 5]]],
    ['failed while closing', true, [['effort', 5]]],
  ])('a field %s', async (_label, whileClosing, expected) => {
    const h = harness();
    if (whileClosing) {
      void h.model.beginClose();
      await tick(0);
    }
    void h.model.choose('effort', 5);
    h.calls[0]?.settle(false);
    await tick(0);
    void h.model.close();
    await tick(0);
    expect(h.written()).toEqual(expected);
  });

  it('ignores everything once disposed, late results included', async () => {
    const h = harness();
    void h.model.choose('effort', 4);
    h.model.dispose();
    const before = snap(h.model);
    h.calls[0]?.settle(false);
    h.model.type('notes', 'late');
    await h.model.flush();
    await tick(1000);
    expect(snap(h.model)).toBe(before);
    expect(h.written()).toEqual([['effort', 4]]);
    expect(h.notified).toHaveBeenCalledTimes(1);
  });
});

describe('what a checkpoint must journal', () => {
  // Only values whose write failed or never ran: a value in flight journaled now
  // would outlive its commit and replay over newer edits at the next start.
  it.each([
    ['a pending value', (h: ReturnType<typeof harness>) => { h.model.type('notes', 'p'); }, { notes: 'p' }],
    ['a value in flight', (h: ReturnType<typeof harness>) => { void h.model.choose('notes', 'f'); }, {}],
    ['a failed value', (h: ReturnType<typeof harness>) => { void h.model.choose('notes', 'x'); h.calls[0]?.settle(false); }, { notes: 'x' }],
    ['a saved title still shown with its spaces', (h: ReturnType<typeof harness>) => { h.model.type('title', ' a '); void h.model.flush(); h.calls[0]?.settle(true); }, {}],
    ['a blank title', (h: ReturnType<typeof harness>) => { h.model.type('title', ' '); }, {}],
  ])('%s', async (_label, act, expected) => {
    const h = harness();
    act(h);
    await tick(0);
    expect(h.model.unsaved()).toEqual(expected);
  });

  it('close follows a write in flight to its end', async () => {
    const h = harness();
    h.model.type('title', 'Next');
    void h.model.flush();
    let closed = false;
    void h.model.close().then(() => (closed = true));
    await tick(0);
    expect(closed).toBe(false);
    h.calls[0]?.settle(true);
    await tick(0);
    expect(closed).toBe(true);
    expect(snap(h.model).kept).toEqual({});
    expect(h.model.unsaved()).toEqual({});
  });
});

describe('a guarded field', () => {
  // A refused write is shown as failed and never reaches the store by itself: not on close, not
  // ahead of a restart; only the user's retry writes it, and the guard is told so.
  it('holds a refused value until the retry writes it', async () => {
    const h = harness();
    const seen: boolean[] = [];
    h.model.guard('notes', (_value, retried) => {
      seen.push(retried);
      return false;
    });
    h.model.type('notes', 'Mine');
    await tick(600);
    expect(h.written()).toEqual([]);
    expect(snap(h.model)).toMatchObject({ indicator: 'failed', kept: { notes: 'Mine' } });
    expect(h.model.unsaved()).toEqual({});
    void h.model.retry();
    await tick(0);
    expect(h.written()).toEqual([['notes', 'Mine']]);
    expect(seen).toEqual([false, true]);
    void h.model.close();
    await tick(0);
    expect(h.written()).toHaveLength(1);
  });
});
