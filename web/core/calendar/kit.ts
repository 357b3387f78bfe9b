// The calendar kit (Part 1.102): calendar arithmetic handed to sync, backup and settings.
import { addDays, daysBetween, isLocalDate } from './local-date';
import { localDateOf, zoneOffsetMinutes, type InstantInput } from './zone';

export const calendarKit = Object.freeze({
  isLocalDate,
  addDays,
  dayDiff: daysBetween,
  /** In the device's zone. */
  localDateOf: (instant: InstantInput) => localDateOf(instant, zoneOffsetMinutes),
});

export type CalendarKit = typeof calendarKit;
