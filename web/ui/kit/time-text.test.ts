import { describe, expect, it } from 'vitest';
import { parseTimeText, timeSlots } from './time-text';

describe('parseTimeText', () => {
  // Suffix rules (12 is the edge both ways), the minute and hour limits, and both scripts.
  it.each([
    ['7pm', '19:00'],
    ['7:30 p.m.', '19:30'],
    ['19:30', '19:30'],
    ['12am', '00:00'],
    ['12pm', '12:00'],
    ['12 a.m.', '00:00'],
    ['  9:05AM ', '09:05'],
    ['0', '00:00'],
    ['23:59', '23:59'],
    ['7：15', '07:15'],
    ['٧ م', '19:00'],
    ['٧:٣٠ ص', '07:30'],
    ['١٢ ص', '00:00'],
    ['۹:۰۵', '09:05'],
  ])('reads %s as %s', (text, want) => {
    expect(parseTimeText(text)).toBe(want);
  });

  it.each([
    ['24'], ['7:60'], ['13pm'], ['0am'], [''], ['noon'], ['7:3'], ['123'], ['7.30'], ['7pm tomorrow'], ['.*'],
  ])('answers null for %j', (text) => {
    expect(parseTimeText(text)).toBeNull();
  });
});

describe('timeSlots', () => {
  it('gives 96 quarter hours from midnight to the last before the next', () => {
    const slots = timeSlots(15);
    expect(slots).toHaveLength(96);
    expect([slots[0], slots[1], slots.at(-1)]).toEqual(['00:00', '00:15', '23:45']);
  });
});
