import { describe, expect, it } from 'vitest';
import {
  dueInstant,
  dueInstantMs,
  fixedZone,
  instantAt,
  instantMsAt,
  localDateOf,
  localTimeOf,
  namedZone,
  parseInstantMs,
  toEpochMs,
  toInstant,
  tryEpochMs,
  wallClockOf,
  zoneOffsetMinutes,
} from './zone';
import { calendarKit } from './kit';

const utc = fixedZone(0);
const riyadh = fixedZone(180);
const ny = namedZone('America/New_York');
const lordHowe = namedZone('Australia/Lord_Howe'); // 30-minute daylight saving

describe('instants', () => {
  it.each([
    ['2025-03-01T08:00:00.000Z', Date.UTC(2025, 2, 1, 8)],
    ['2025-03-01T08:00:00Z', Date.UTC(2025, 2, 1, 8)],
    ['2025-03-01T08:00Z', Date.UTC(2025, 2, 1, 8)],
    ['2025-03-01T11:00:00.000+03:00', Date.UTC(2025, 2, 1, 8)],
    ['2025-03-01T03:00:00-0500', Date.UTC(2025, 2, 1, 8)],
    ['2025-03-01T08:00:00.5Z', Date.UTC(2025, 2, 1, 8) + 500],
    ['2025-03-01T08:00:00.123456Z', Date.UTC(2025, 2, 1, 8) + 123],
    ['2025-03-01', Date.UTC(2025, 2, 1)],
  ])('parseInstantMs(%s)', (text, ms) => {
    expect(parseInstantMs(text)).toBe(ms);
  });

  it.each(['2025-02-29T00:00:00Z', '2025-03-01T24:00:00Z', 'yesterday', '2025-03-01 08:00:00Z', ''])(
    '%j is not an instant',
    (text) => {
      expect(parseInstantMs(text)).toBeNaN();
      expect(() => toEpochMs(text)).toThrow(RangeError);
      expect(tryEpochMs(text)).toBeNull();
    },
  );

  it('reads years 0001-0099 as written', () => {
    const ms = parseInstantMs('0042-06-01T00:00:00.000Z');
    expect(new Date(ms).getUTCFullYear()).toBe(42);
    expect(toInstant(ms)).toBe('0042-06-01T00:00:00.000Z');
  });

  it('accepts numbers and Dates', () => {
    expect(toEpochMs(5)).toBe(5);
    expect(toEpochMs(new Date(7))).toBe(7);
    expect(tryEpochMs(null)).toBeNull();
    expect(toInstant('2025-03-01T11:00:00+03:00')).toBe('2025-03-01T08:00:00.000Z');
  });
});

describe('zone functions count east as positive', () => {
  it('the device zone (TZ=America/New_York under the tests) is negative', () => {
    expect(process.env.TZ).toBe('America/New_York');
    expect(zoneOffsetMinutes(Date.UTC(2025, 0, 15))).toBe(-300);
    expect(zoneOffsetMinutes(Date.UTC(2025, 6, 15))).toBe(-240);
    expect(Object.is(fixedZone(0)(0), 0)).toBe(true);
  });

  it('a named zone agrees with the device zone for the same place', () => {
    for (const ms of [Date.UTC(2025, 0, 1), Date.UTC(2025, 2, 9, 7), Date.UTC(2025, 10, 2, 6), Date.UTC(1999, 5, 1)]) {
      expect(ny(ms)).toBe(zoneOffsetMinutes(ms));
    }
    expect(namedZone('Asia/Riyadh')(Date.UTC(2025, 0, 1))).toBe(180);
    expect(namedZone('Asia/Kolkata')(Date.UTC(2025, 0, 1))).toBe(330);
  });
});

describe('wall-clock conversions', () => {
  it('shifts east of UTC forward and west of UTC back', () => {
    const at = '2025-03-01T22:30:00.000Z';
    expect(localDateOf(at, riyadh)).toBe('2025-03-02');
    expect(localTimeOf(at, riyadh)).toBe('01:30');
    expect(localDateOf('2025-03-01T03:00:00.000Z', ny)).toBe('2025-02-28');
    expect(localTimeOf('2025-03-01T03:00:00.000Z', ny)).toBe('22:00');
    expect(localDateOf(at, utc)).toBe('2025-03-01');
  });

  it('uses the device zone by default', () => {
    expect(localDateOf('2025-07-01T02:00:00.000Z')).toBe('2025-06-30');
    expect(localTimeOf('2025-07-01T02:00:00.000Z')).toBe('22:00');
  });

  it('handles years 0001-0099', () => {
    expect(localDateOf('0001-01-01T01:00:00.000Z', fixedZone(-120))).toBe('0000-12-31');
    expect(localDateOf('0099-12-31T23:00:00.000Z', riyadh)).toBe('0100-01-01');
    expect(wallClockOf('0050-02-28T23:59:59.999Z', fixedZone(1))).toMatchObject({ date: '0050-03-01', hours: 0, minutes: 0 });
  });

  it('reads seconds and milliseconds', () => {
    expect(wallClockOf('2025-03-01T08:00:01.250Z', utc)).toEqual({
      date: '2025-03-01',
      hours: 8,
      minutes: 0,
      seconds: 1,
      ms: 250,
    });
  });
});

describe('instantAt', () => {
  it.each([
    ['fixed east', '2025-03-02', '01:30', riyadh, '2025-03-01T22:30:00.000Z'],
    ['New York winter', '2025-01-15', '09:00', ny, '2025-01-15T14:00:00.000Z'],
    ['New York summer', '2025-07-15', '09:00', ny, '2025-07-15T13:00:00.000Z'],
    // 2025-03-09 02:30 does not exist in New York. The spec's two passes read it
    // with the offset after the change: 02:30 at UTC-4 is 06:30Z, 01:30 EST.
    ['in the spring gap', '2025-03-09', '02:30', ny, '2025-03-09T06:30:00.000Z'],
    ['just before the gap', '2025-03-09', '01:59', ny, '2025-03-09T06:59:00.000Z'],
    ['just after the gap', '2025-03-09', '03:00', ny, '2025-03-09T07:00:00.000Z'],
    // 2025-11-02 01:30 happens twice in New York: the first (EDT) is taken.
    ['in the autumn overlap', '2025-11-02', '01:30', ny, '2025-11-02T05:30:00.000Z'],
    ['after the overlap', '2025-11-02', '02:00', ny, '2025-11-02T07:00:00.000Z'],
    ['half-hour daylight saving', '2025-10-05', '02:15', lordHowe, '2025-10-04T15:45:00.000Z'],
    ['year 0001', '0001-01-01', '00:00', utc, '0001-01-01T00:00:00.000Z'],
    ['year 0099 east', '0099-01-01', '02:00', riyadh, '0098-12-31T23:00:00.000Z'],
  ])('%s', (_name, date, time, zone, expected) => {
    expect(instantAt(date, time, zone)).toBe(expected);
    expect(new Date(instantMsAt(date, time, zone)).toISOString()).toBe(expected);
  });

  it('round-trips every wall time outside gaps and overlaps', () => {
    for (const date of ['2025-03-08', '2025-03-10', '2025-11-01', '2025-11-03']) {
      for (let h = 0; h < 24; h++) {
        const time = `${String(h).padStart(2, '0')}:15`;
        const at = instantAt(date, time, ny);
        expect(localDateOf(at, ny)).toBe(date);
        expect(localTimeOf(at, ny)).toBe(time);
      }
    }
  });

  it('uses the device zone by default', () => {
    expect(instantAt('2025-01-15', '09:00')).toBe('2025-01-15T14:00:00.000Z');
  });
});

describe('dueInstant', () => {
  it('at the due time', () => {
    expect(dueInstant('2025-01-15', '09:00', ny)).toBe('2025-01-15T14:00:00.000Z');
  });

  it('at the all-day time when there is no time', () => {
    expect(dueInstant('2025-01-15', null, ny, '08:00')).toBe('2025-01-15T13:00:00.000Z');
  });

  it('one millisecond before the next local midnight otherwise', () => {
    const ms = dueInstantMs('2025-01-15', null, ny);
    expect(new Date(ms).toISOString()).toBe('2025-01-16T04:59:59.999Z');
    expect(localDateOf(ms, ny)).toBe('2025-01-15');
    expect(wallClockOf(ms, ny)).toMatchObject({ hours: 23, minutes: 59, seconds: 59, ms: 999 });
    expect(dueInstant('2025-03-08', undefined, ny)).toBe('2025-03-09T04:59:59.999Z');
    expect(dueInstant('2025-03-09', undefined, ny)).toBe('2025-03-10T03:59:59.999Z');
  });
});

describe('calendarKit', () => {
  it('bundles the helpers and is frozen', () => {
    expect(Object.isFrozen(calendarKit)).toBe(true);
    expect(calendarKit.isLocalDate('2024-02-29')).toBe(true);
    expect(calendarKit.addDays('2024-02-28', 1)).toBe('2024-02-29');
    expect(calendarKit.dayDiff('2024-01-01', '2023-12-31')).toBe(-1);
    expect(calendarKit.localDateOf('2025-07-01T02:00:00.000Z')).toBe('2025-06-30');
  });
});
