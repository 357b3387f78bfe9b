// Reading one SQL row into a record: conversions, issues, and the invalid-row log.
import { z } from 'zod';
import { issueText, parseRecord } from '../../core/records/parse';
import type { Row } from '../executor';

export interface InvalidRowReport {
  table: string;
  id: string;
  issues: string[];
}

export type ReadOutcome<T> =
  /** `salvaged`: the record was read with unreadable fields cleared, to be reported all the same. */
  | { ok: true; value: T; salvaged?: InvalidRowReport }
  | { ok: false; table: string; id: string | null; issues: string[] };

export type QuickRead<T> = (record: unknown) => T | undefined;

export interface RowReader {
  value(column: string): unknown;
  json(column: string): unknown;
  extra(column?: string): unknown;
  /**
   * Issues found while reading win; otherwise `quick` (a check that answers the schema's record
   * or undefined when unsure), then the schema decides.
   */
  finish<T>(schema: z.ZodType<T, z.ZodTypeDef, unknown>, record: unknown, idColumn?: string, quick?: QuickRead<T>): ReadOutcome<T>;
  issue(text: string): void;
}

export function rowReader(table: string, row: Row): RowReader {
  const issues: string[] = [];
  const value = (column: string): unknown => row[column] ?? null;
  const json = (column: string): unknown => {
    const v = value(column);
    if (v === null) return null;
    if (typeof v !== 'string') {
      issues.push(`${column}: not JSON text`);
      return null;
    }
    try {
      return JSON.parse(v) as unknown;
    } catch {
      issues.push(`${column}: invalid JSON`);
      return null;
    }
  };
  return {
    value,
    json,
    extra: (column = 'extra_json') => json(column),
    issue: (text) => issues.push(text),
    finish(schema, record, idColumn = 'id', quick) {
      const idValue = row[idColumn];
      const id = typeof idValue === 'string' ? idValue : null;
      if (issues.length > 0) return { ok: false, table, id, issues: [...issues] };
      const known = quick?.(record);
      if (known !== undefined) return { ok: true, value: known };
      const parsed = parseRecord(schema, record);
      if (parsed.ok) return { ok: true, value: parsed.value };
      return { ok: false, table, id, issues: parsed.issues.map(issueText) };
    },
  };
}

export const INVALID_ROW_LOG_MAX = 200;

export interface InvalidRowLog {
  record(report: InvalidRowReport): void;
  list(): InvalidRowReport[];
}

export function createInvalidRowLog(write: (line: string, report: InvalidRowReport) => void = defaultWrite): InvalidRowLog {
  const reports: InvalidRowReport[] = [];
  return {
    record(report) {
      const at = reports.findIndex((r) => r.table === report.table && r.id === report.id);
      if (at >= 0) reports.splice(at, 1);
      reports.push(report);
      if (reports.length > INVALID_ROW_LOG_MAX) reports.splice(0, reports.length - INVALID_ROW_LOG_MAX);
      write('[data] invalid row', report);
    },
    list: () => reports.map((r) => ({ ...r, issues: [...r.issues] })),
  };
}

function defaultWrite(line: string, report: InvalidRowReport): void {
  console.error(line, report.table, report.id, report.issues);
}

/** Splits candidate rows into records and reports; one report per id. */
export function validateRows<T>(
  table: string,
  rows: readonly Record<string, unknown>[],
  schema: z.ZodType<T, z.ZodTypeDef, unknown>,
): { valid: T[]; invalid: InvalidRowReport[] } {
  const valid: T[] = [];
  const invalid: InvalidRowReport[] = [];
  const seen = new Set<string>();
  rows.forEach((row, index) => {
    const parsed = parseRecord(schema, row);
    if (parsed.ok) {
      valid.push(parsed.value);
      return;
    }
    const id = typeof row.id === 'string' && row.id !== '' ? row.id : `#${index}`;
    if (seen.has(id)) return;
    seen.add(id);
    invalid.push({ table, id, issues: parsed.issues.map(issueText) });
  });
  return { valid, invalid };
}

/** Ids of rows received from elsewhere. */
export const idSchema = z
  .string()
  .min(1)
  .max(64)
  .refine((v) => !v.includes(':'), { message: 'id must not contain ":"' })
  .refine((v) => /^[A-Za-z0-9_.-]*$/.test(v), { message: 'id must use only [A-Za-z0-9_.-]' });

export const offsetDateTimeSchema = z.string().datetime({ offset: true });

/** `now`, unless the newest stamp is not earlier: then that stamp plus 1 ms. */
export function laterStamp(newest: string | null | undefined, now: string): string {
  if (!newest) return now;
  const newestMs = Date.parse(newest);
  const nowMs = Date.parse(now);
  if (!Number.isFinite(newestMs) || nowMs > newestMs) return now;
  return new Date(newestMs + 1).toISOString();
}
