import { describe, expect, it } from 'vitest';
import { mergeLww } from './merge-lww';

describe('mergeLww', () => {
  // The trap: instants written with an offset or without milliseconds sort wrongly as text.
  it.each([
    ['a later time', '2026-03-01T10:00:00.000Z', 'b', '2026-03-01T10:00:00.001Z', 'a', true],
    ['an earlier time', '2026-03-01T10:00:00.001Z', 'a', '2026-03-01T10:00:00.000Z', 'b', false],
    ['the same time, a greater origin', '2026-03-01T10:00:00.000Z', 'a', '2026-03-01T10:00:00.000Z', 'b', true],
    ['the same time and origin', '2026-03-01T10:00:00.000Z', 'a', '2026-03-01T10:00:00.000Z', 'a', true],
    ['the same time, a smaller origin', '2026-03-01T10:00:00.000Z', 'b', '2026-03-01T10:00:00.000Z', 'a', false],
    ['an offset time that is later in UTC', '2026-03-01T10:00:00.000Z', 'b', '2026-03-01T11:30+00:00', 'a', true],
    ['an offset time that reads later but is earlier', '2026-03-01T10:00:00.000Z', 'a', '2026-03-01T11:30:00+02:00', 'b', false],
    ['the same instant written two ways, a smaller origin', '2026-03-01T10:00:00Z', 'b', '2026-03-01T12:00:00.000+02:00', 'a', false],
    ['the same instant written two ways, a greater origin', '2026-03-01T12:00+02:00', 'a', '2026-03-01T10:00:00.000Z', 'b', true],
  ])('%s', (_label, currentAt, currentOrigin, incomingAt, incomingOrigin, wins) => {
    expect(mergeLww({ updatedAt: currentAt, origin: currentOrigin }, { updatedAt: incomingAt, origin: incomingOrigin })).toBe(wins);
  });
});
