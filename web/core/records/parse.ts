// Parsing a candidate into a record, or the list of issues (Part 1.103).
import type { z } from 'zod';

export interface RecordIssue {
  /** The path of the offending member ([] for the record itself). */
  path: (string | number)[];
  message: string;
}

export type ParseOutcome<T> = { ok: true; value: T } | { ok: false; issues: RecordIssue[] };

export function parseRecord<T>(schema: z.ZodType<T, z.ZodTypeDef, unknown>, candidate: unknown): ParseOutcome<T> {
  const result = schema.safeParse(candidate);
  if (result.success) return { ok: true, value: result.data };
  return { ok: false, issues: result.error.issues.map((i) => ({ path: [...i.path], message: i.message })) };
}

/** "{path}: {message}", the path joined by "." and "(row)" when empty (Part 2.124). */
export function issueText(issue: RecordIssue): string {
  return `${issue.path.length === 0 ? '(row)' : issue.path.join('.')}: ${issue.message}`;
}
