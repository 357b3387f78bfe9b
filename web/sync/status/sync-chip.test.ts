// The sync chip's state and its hold against a flash of "syncing".
import { describe, expect, it } from 'vitest';
import { chipStateOf, createChipFlash, syncChipModel, type ChipState } from './sync-chip';

function fakeTimers() {
  let now = 0;
  let next = 1;
  const due = new Map<number, { at: number; run: () => void }>();
  return {
    setTimeout: (run: () => void, ms: number) => {
      const id = next++;
      due.set(id, { at: now + ms, run });
      return id;
    },
    clearTimeout: (id: unknown) => void due.delete(id as number),
    advance(ms: number) {
      now += ms;
      for (const [id, t] of [...due].sort((a, b) => a[1].at - b[1].at)) {
        if (t.at > now) continue;
        due.delete(id);
        t.run();
      }
    },
  };
}

describe('chipStateOf', () => {
  it.each([
    ['this device whatever the store says', 'device', 'synced', false, 'local'],
    ['an online source not bound yet', 'online', 'local', false, 'local'],
    ['first sync by state', 'server', 'first-sync', false, 'syncing'],
    ['first sync by the UI flag', 'online', 'syncing', true, 'syncing'],
    ['a pending server', 'server', 'pending', false, 'pending'],
    ['a sign-in request', 'online', 'signin', false, 'signin'],
  ] as const)('%s', (_label, kind, sync, firstSync, state) => {
    expect(chipStateOf(kind, sync, firstSync)).toBe(state);
  });

  it('refuses a state it does not know', () => {
    expect(() => chipStateOf('online', 'sleeping')).toThrow('unknown sync state sleeping');
  });
});

describe('syncChipModel', () => {
  it('turns icon-only below the desktop width and opens the sync overlay', () => {
    const opened: unknown[] = [];
    const facts = { sourceKind: 'server', sync: 'pending', pending: 3, width: 1279, overlay: { type: 'sync' } } as const;
    const chip = syncChipModel(facts, 'Home', (o) => opened.push(o));
    expect(chip).toMatchObject({ vm: { state: 'pending', pending: 3, sourceKind: 'server', sourceName: 'Home' }, iconOnly: true, open: true });
    chip.onOpen();
    expect(opened).toEqual([{ type: 'sync' }]);
    expect(syncChipModel({ ...facts, width: 1280, overlay: null }, 'Home', () => {})).toMatchObject({ iconOnly: false, open: false });
  });
});

describe('createChipFlash', () => {
  // Steps of [ms to wait, state the store turns to or null]; the chip's shown state after each step.
  it.each([
    ['a sync under a second never shows', 'synced', [[0, 'syncing'], [999, 'synced'], [5000, null]], ['synced', 'synced', 'synced']],
    ['a long sync shows after the hold', 'synced', [[0, 'syncing'], [999, null], [1, null], [10, 'synced']], ['synced', 'synced', 'syncing', 'synced']],
    ['pending to syncing to pending stays pending', 'pending', [[0, 'syncing'], [400, 'pending'], [2000, null]], ['pending', 'pending', 'pending']],
    ['other turns show at once', 'synced', [[0, 'offline'], [0, 'error'], [0, 'synced']], ['offline', 'error', 'synced']],
    ['a second sync starts its own hold', 'synced', [[0, 'syncing'], [500, 'synced'], [0, 'syncing'], [700, null], [300, null]], ['synced', 'synced', 'synced', 'synced', 'syncing']],
  ] as const)('%s', (_label, initial, steps, expected) => {
    expect(steps.length).toBe(expected.length);
    const timers = fakeTimers();
    const seen: ChipState[] = [];
    const flash = createChipFlash(initial, { timers, onShow: (s) => seen.push(s) });
    const shown = steps.map(([wait, state]) => {
      timers.advance(wait);
      if (state !== null) flash.set(state);
      return flash.shown();
    });
    expect(shown).toEqual(expected);
    expect(seen.at(-1) ?? initial).toBe(flash.shown());
  });
});
