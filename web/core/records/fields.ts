// Field kinds shared by the domain records.
import { z } from 'zod';
import { isLegacyDueText } from '../calendar/legacy-due';
import { isLocalDate } from '../calendar/local-date';
import { parseInstantMs } from '../calendar/zone';

/** Text of at least one character without ":". */
export const idField = z
  .string()
  .min(1)
  .refine((v) => !v.includes(':'), { message: 'id must not contain ":"' });

const INSTANT_FORM =
  /^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d(:[0-5]\d(\.\d+)?)?(Z|[+-]([01]\d|2[0-3])(:?[0-5]\d)?)$/;

/** True for ISO-8601 date-time text with "Z" or an offset. */
export function isInstantText(value: unknown): value is string {
  return typeof value === 'string' && INSTANT_FORM.test(value) && Number.isFinite(parseInstantMs(value));
}

/** ISO-8601 date-time text; "Z" or another offset. */
export const instantField = z.string().refine(isInstantText, { message: 'Expected an ISO-8601 date-time' });

/** A calendar date YYYY-MM-DD: 2026-02-31 is refused here, not found later by the date arithmetic. */
export const dateField = z.string().refine(isLocalDate, { message: 'Expected a date YYYY-MM-DD' });

/** A date, or (when the text holds "T") a legacy date-time that the calendar rules convert. */
export const legacyDateField = z.string().refine((v) => (v.includes('T') ? isLegacyDueText(v) : isLocalDate(v)), {
  message: 'not a local date or a legacy ISO datetime',
});

export const timeField = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/, { message: 'Expected a time HH:MM' });

export const levelField = z.enum(['none', 'low', 'medium', 'high']);

export type TaskStatus = 'todo' | 'in_progress' | 'done';
export const taskStatuses: readonly TaskStatus[] = Object.freeze(['todo', 'in_progress', 'done'] as const);

/** Reads the stored spellings "open" and "wip" as "todo" and "in_progress". */
export function readStatusSpelling(value: unknown): unknown {
  if (value === 'open') return 'todo';
  if (value === 'wip') return 'in_progress';
  return value;
}

export const statusField = z.preprocess(readStatusSpelling, z.enum(['todo', 'in_progress', 'done']));

export const reminderOffsets: readonly number[] = Object.freeze([0, 5, 15, 30, 60, 1440]);

export const reminderOffsetField = z
  .number()
  .refine((v) => reminderOffsets.includes(v), { message: 'Expected one of 0, 5, 15, 30, 60, 1440' });

/** Reads 1, '1', true as true and 0, '0', false as false; anything else by truthiness. */
export function readFlag(value: unknown): boolean {
  if (value === '0') return false;
  return Boolean(value);
}

export const flagField = z.unknown().transform(readFlag);

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const proto = Object.getPrototypeOf(value) as unknown;
  return proto === Object.prototype || proto === null;
}

export type JsonObject = Record<string, unknown>;

/** A plain JSON object (required). */
export const jsonObjectField = z.custom<JsonObject>(isPlainObject, { message: 'Expected a JSON object' });

/** A plain JSON object or null, kept as read; absent reads as null. */
export const extraField = z
  .custom<JsonObject | null | undefined>((v) => v === null || v === undefined || isPlainObject(v), {
    message: 'Expected a JSON object',
  })
  .transform((v) => v ?? null);

export type Quadrant = 'do' | 'schedule' | 'delegate' | 'drop';
export const quadrantNames: readonly Quadrant[] = Object.freeze(['do', 'schedule', 'delegate', 'drop'] as const);
export const quadrantField = z.enum(['do', 'schedule', 'delegate', 'drop']);

export const genderField = z.enum(['masculine', 'feminine', 'unspecified']);

/** An optional nullable member: absent reads as null. */
export function nullable<T extends z.ZodTypeAny>(schema: T) {
  return schema.nullable().default(null);
}

/** createdAt, updatedAt, deletedAt (absent deletedAt reads as null). */
export const stampFields = {
  createdAt: instantField,
  updatedAt: instantField,
  deletedAt: nullable(instantField),
};

export const integer = () => z.number().int();
export const wholeCount = () => z.number().int().min(0);
