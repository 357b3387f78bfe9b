import { describe, expect, it } from 'vitest';
import type { IdGenerator } from '../ids';
import { timerStateSchema } from '../records/records';
import { launchVerdict, timerEventSchema, timerMachine, type TimerEvent, type TimerRow } from './timer-machine';
import { timerEffectsToWrites } from './timer-writes';

const T0 = '2026-03-08T06:00:00.000Z';
const at = (minutes: number, seconds = 0) => new Date(Date.parse(T0) + (minutes * 60 + seconds) * 1000).toISOString();

function makeRow(over: Partial<TimerRow> = {}): TimerRow {
  return {
    taskId: 'task_a',
    state: 'running',
    sessionStartedAt: T0,
    segmentStartedAt: T0,
    bankedS: 0,
    pausedAt: null,
    pauseReason: null,
    idlePendingS: 0,
    focusStartedAt: null,
    focusLengthMin: null,
    focusState: null,
    lastAliveAt: T0,
    ...over,
  };
}

const paused = (over: Partial<TimerRow> = {}) =>
  makeRow({ state: 'paused', segmentStartedAt: null, pausedAt: at(5), pauseReason: 'user', bankedS: 300, ...over });
const pausedIdle = (over: Partial<TimerRow> = {}) =>
  makeRow({ state: 'paused_idle', segmentStartedAt: null, pausedAt: at(5), pauseReason: 'idle', bankedS: 300, ...over });

function counterIds(): IdGenerator {
  let n = 0;
  return { next: (prefix) => `${prefix}_${++n}` };
}

// Runs the machine and its writes the way a command run does, and keeps the row for the next step.
function session(start: TimerRow | null = null) {
  let row = start;
  const titles: Record<string, string> = { task_a: 'Write report', task_b: 'Call Omar' };
  return {
    send(event: TimerEvent, now: string) {
      const previous = row;
      const result = timerMachine(previous, event, now);
      const out = timerEffectsToWrites(previous, result, {
        ids: counterIds(),
        now,
        deviceId: 'dev_1',
        titleOf: (id) => titles[id] ?? '',
      });
      row = result.row;
      return { result, ...out, kinds: out.writes.map((w) => w.kind), events: out.events.map((e) => e.row) };
    },
    get row() {
      return row;
    },
  };
}

describe('timerMachine ignores', () => {
  // Every row below is a cell the machine must leave alone: same row back, no effect, no write.
  it.each<[string, TimerRow | null, TimerEvent]>([
    ['a start while a row exists, even for its own paused task', paused(), { type: 'start', taskId: 'task_a' }],
    ['startOther for the task already timed', makeRow(), { type: 'startOther', taskId: 'task_a' }],
    ['startOther without a row', null, { type: 'startOther', taskId: 'task_a' }],
    ['a pause of a paused row', paused(), { type: 'pause' }],
    ['a resume straight from an idle pause', pausedIdle(), { type: 'resume' }],
    ['a resume of a running row', makeRow(), { type: 'resume' }],
    ['focusEnd without a focus session', makeRow(), { type: 'focusEnd' }],
    ['focusEnd once the focus already ended', makeRow({ focusStartedAt: T0, focusLengthMin: 25, focusState: 'ended' }), { type: 'focusEnd' }],
    ['keepIdle on a user pause', paused(), { type: 'keepIdle' }],
    ['discardIdle on a running row', makeRow(), { type: 'discardIdle' }],
    ['a stop without a row', null, { type: 'stop' }],
    ['a heartbeat of a paused row', paused(), { type: 'heartbeat' }],
    ['launch recovery of a paused row', paused(), { type: 'launched', idleAfterMin: 10 }],
    ['launch recovery without a row', null, { type: 'launched', idleAfterMin: 10 }],
  ])('%s', (_label, row, event) => {
    const s = session(row);
    const out = s.send(event, at(60));
    expect(out.result).toEqual({ row, effects: [], ignored: true });
    expect(out.writes).toEqual([]);
    expect(out.events).toEqual([]);
  });
});

describe('timerMachine sessions', () => {
  it('records no time entry for a session shorter than a second', () => {
    const s = session();
    expect(s.send({ type: 'start', taskId: 'task_a' }, T0).kinds).toEqual(['timer.set']);
    const stop = s.send({ type: 'stop' }, at(0, 0.4));
    expect(stop.kinds).toEqual(['timer.clear']);
    expect(stop.events.map((e) => [e.kind, e.payload])).toEqual([
      ['timerStopped', { taskTitle: 'Write report', durationSeconds: 0 }],
    ]);
    expect(s.row).toBeNull();
  });

  it('banks each running stretch and stops with their sum', () => {
    const s = session();
    s.send({ type: 'start', taskId: 'task_a' }, T0);
    const pause = s.send({ type: 'pause' }, at(10));
    expect(pause.writes[0]).toEqual({
      kind: 'timeEntry.insert',
      row: { id: 'te_1', taskId: 'task_a', kind: 'session', seconds: 600, startedAt: T0, endedAt: at(10), deviceId: 'dev_1', authorId: null },
    });
    expect(pause.events[0]).toMatchObject({ id: 'evt_2', kind: 'timerPaused', payload: { taskTitle: 'Write report', reason: 'user' } });
    expect(s.send({ type: 'resume' }, at(30)).events.map((e) => e.kind)).toEqual(['timerResumed']);
    const stop = s.send({ type: 'stop' }, at(35));
    expect(stop.kinds).toEqual(['timeEntry.insert', 'timer.clear']);
    expect(stop.writes[0]).toMatchObject({ row: { seconds: 300, startedAt: at(30), endedAt: at(35) } });
    expect(stop.events[0]).toMatchObject({ kind: 'timerStopped', payload: { durationSeconds: 900 } });
  });

  it('switches tasks by stopping the old session first, ids drawn in effect order', () => {
    const s = session(makeRow({ bankedS: 60, segmentStartedAt: at(5) }));
    const out = s.send({ type: 'startOther', taskId: 'task_b' }, at(6, 35));
    expect(out.result.effects.map((e) => e.kind)).toEqual(['bank', 'timerStopped', 'timerStarted']);
    expect(out.kinds).toEqual(['timeEntry.insert', 'timer.set']);
    expect(out.writes[0]).toMatchObject({ row: { id: 'te_1', seconds: 95 } });
    expect(out.events.map((e) => [e.id, e.kind, e.taskId, e.payload.durationSeconds])).toEqual([
      ['evt_2', 'timerStopped', 'task_a', 155],
      ['evt_3', 'timerStarted', 'task_b', undefined],
    ]);
    expect(s.row).toMatchObject({ taskId: 'task_b', state: 'running', sessionStartedAt: at(6, 35), bankedS: 0 });
  });

  it('restarts a focus session even on the task already timed', () => {
    const s = session(makeRow());
    const out = s.send({ type: 'startFocus', taskId: 'task_a', focusLengthMin: 25 }, at(2));
    expect(out.events.map((e) => e.kind)).toEqual(['timerStopped', 'timerStarted']);
    expect(s.row).toMatchObject({ sessionStartedAt: at(2), focusStartedAt: at(2), focusLengthMin: 25, focusState: 'running' });
  });

  it('drops pending idle time when a session stops and keeps it out of the duration', () => {
    const s = session(pausedIdle({ idlePendingS: 120 }));
    const out = s.send({ type: 'stop' }, at(15));
    expect(out.events.map((e) => [e.kind, e.payload])).toEqual([
      ['idleTimeDiscarded', { taskTitle: 'Write report', seconds: 600 }],
      ['timerStopped', { taskTitle: 'Write report', durationSeconds: 300 }],
    ]);
    expect(out.kinds).toEqual(['timer.clear']);
  });
});

describe('timerMachine focus', () => {
  const focus = { focusStartedAt: T0, focusLengthMin: 25 } as const;

  it('pauses when the focus countdown ends and marks it ended', () => {
    const out = session(makeRow({ ...focus, focusState: 'running' })).send({ type: 'focusEnd' }, at(25));
    expect(out.result.row).toMatchObject({ state: 'paused', pauseReason: 'focus_end', focusState: 'ended', bankedS: 1500 });
    expect(out.events[0]).toMatchObject({ kind: 'timerPaused', payload: { reason: 'focus_end' } });
  });

  it.each([
    ['an ended focus is dropped on resume', 'ended', { focusStartedAt: null, focusLengthMin: null, focusState: null }],
    ['a user pause keeps the countdown', 'running', { ...focus, focusState: 'running' }],
  ] as const)('%s', (_label, focusState, expected) => {
    const out = session(paused({ ...focus, focusState })).send({ type: 'resume' }, at(40));
    expect(out.result.row).toMatchObject({ state: 'running', segmentStartedAt: at(40), pausedAt: null, pauseReason: null, ...expected });
  });
});

describe('timerMachine launch recovery and idle time', () => {
  const lastBeat = at(60);

  it('keeps a recently alive row running and only refreshes its sign of life', () => {
    const out = session(makeRow({ lastAliveAt: lastBeat })).send({ type: 'launched', idleAfterMin: 10 }, at(69));
    expect(out.writes).toEqual([{ kind: 'timer.heartbeat', at: at(69) }]);
    expect(out.events).toEqual([]);
    expect(out.result.row).toMatchObject({ state: 'running', segmentStartedAt: T0, lastAliveAt: at(69) });
  });

  it('banks up to the last sign of life and lets the gap wait as idle time', () => {
    const out = session(makeRow({ lastAliveAt: lastBeat })).send({ type: 'launched', idleAfterMin: 10 }, at(240));
    expect(out.kinds).toEqual(['timeEntry.insert', 'timer.set']);
    expect(out.writes[0]).toMatchObject({ row: { seconds: 3600, startedAt: T0, endedAt: lastBeat } });
    expect(out.result.row).toMatchObject({ state: 'paused_idle', pausedAt: lastBeat, idlePendingS: 3 * 3600, bankedS: 3600, pauseReason: 'idle' });
  });

  // Where the user went away is clamped between the segment's start and now.
  it.each([
    ['a sign of life before the segment began', makeRow({ segmentStartedAt: at(30), lastAliveAt: at(20) }), at(30), 0],
    ['a segment that begins after now (clock moved back)', makeRow({ segmentStartedAt: at(500), lastAliveAt: T0 }), at(120), 0],
  ])('pauses for idle at the segment start or now for %s', (_label, row, pausedAt, banked) => {
    const out = session(row).send({ type: 'launched', idleAfterMin: 10 }, at(120));
    expect(out.result.row).toMatchObject({ state: 'paused_idle', pausedAt, bankedS: banked });
    expect(out.result.row?.idlePendingS).toBe((Date.parse(at(120)) - Date.parse(pausedAt)) / 1000);
  });

  it.each([
    ['exactly at the threshold', 10, at(70), 'pausedIdle'],
    ['a second before it', 10, at(69, 59), 'resume'],
    ['a threshold below one minute counts as one', 0, at(61), 'pausedIdle'],
  ] as const)('judges a launch %s', (_label, minutes, now, verdict) => {
    expect(launchVerdict(makeRow({ lastAliveAt: lastBeat }), now, minutes)).toBe(verdict);
  });

  it('keeps idle time that grew while the user decided, from the moment they left', () => {
    const s = session(makeRow({ lastAliveAt: lastBeat }));
    s.send({ type: 'launched', idleAfterMin: 10 }, at(240));
    const keep = s.send({ type: 'keepIdle' }, at(245));
    const kept = 3 * 3600 + 300;
    expect(keep.writes[0]).toMatchObject({ row: { seconds: kept, startedAt: lastBeat, endedAt: at(60 + 185) } });
    expect(keep.kinds).toEqual(['timeEntry.insert', 'timer.set']);
    expect(keep.events.map((e) => [e.kind, e.payload.seconds])).toEqual([['idleTimeKept', kept]]);
    expect(s.row).toMatchObject({ state: 'paused', pausedAt: lastBeat, pauseReason: 'idle', idlePendingS: 0, bankedS: 3600 + kept });
  });

  it('reports a discard even when nothing is pending', () => {
    const out = session(pausedIdle({ pausedAt: at(5) })).send({ type: 'discardIdle' }, at(5));
    expect(out.events.map((e) => [e.kind, e.payload.seconds])).toEqual([['idleTimeDiscarded', 0]]);
    expect(out.result.row).toMatchObject({ state: 'paused', bankedS: 300, pausedAt: at(5), idlePendingS: 0 });
    expect(out.kinds).toEqual(['timer.set']);
  });

  it('writes only the heartbeat for a running row', () => {
    expect(session(makeRow()).send({ type: 'heartbeat' }, at(1)).writes).toEqual([{ kind: 'timer.heartbeat', at: at(1) }]);
  });
});

describe('timer rows the machine writes', () => {
  // Every row it writes must pass the store's own check, or the whole batch is refused.
  it.each<[string, TimerRow | null, TimerEvent]>([
    ['a new session', null, { type: 'start', taskId: 'task_a' }],
    ['a focus session', null, { type: 'startFocus', taskId: 'task_a', focusLengthMin: 25 }],
    ['a user pause', makeRow(), { type: 'pause' }],
    ['an idle pause', makeRow(), { type: 'launched', idleAfterMin: 1 }],
    ['a kept idle', pausedIdle(), { type: 'keepIdle' }],
  ])('passes the record check after %s', (_label, row, event) => {
    const next = timerMachine(row, event, at(90)).row;
    expect(timerStateSchema.safeParse(next).success).toBe(true);
  });
});

describe('timer failures', () => {
  it('refuses an event type it does not know', () => {
    const bogus = { type: 'rewind' } as unknown as TimerEvent;
    expect(() => timerMachine(null, bogus, T0)).toThrow(new RangeError('unknown timer event {"type":"rewind"}'));
  });

  it('refuses an effect kind it does not know', () => {
    const result = { row: null, effects: [{ kind: 'teleport' }], ignored: false } as never;
    const context = { ids: counterIds(), now: T0, deviceId: 'dev_1', titleOf: () => '' };
    expect(() => timerEffectsToWrites(null, result, context)).toThrow(new RangeError('unknown timer effect {"kind":"teleport"}'));
  });

  it('counts unreadable instants as no time instead of throwing', () => {
    const out = timerMachine(makeRow({ segmentStartedAt: 'soon' }), { type: 'stop' }, at(5));
    expect(out.effects).toEqual([{ kind: 'timerStopped', taskId: 'task_a', durationSeconds: 0 }]);
  });

  it.each([
    ['a focus length below one minute', { type: 'startFocus', taskId: 'task_a', focusLengthMin: 0 }],
    ['an empty task id', { type: 'start', taskId: '' }],
    ['an unknown type', { type: 'rewind' }],
  ])('rejects an event argument with %s', (_label, event) => {
    expect(timerEventSchema.safeParse(event).success).toBe(false);
  });
});
