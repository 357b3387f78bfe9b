// A record checked together with context values it needs only for the check
// (fields the store adds itself), which are removed again from the result.
import { z, type ZodIssue, type ZodTypeAny } from 'zod';
import { isValidId } from '../ids';
import { boundedSafeParse } from './bounded-parse';

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

const shareIdIssues = (input: Record<string, unknown>): readonly Pick<ZodIssue, 'path' | 'message'>[] =>
  input.shareId === undefined || isValidId(input.shareId) ? [] : [{ path: ['shareId'], message: 'Invalid share id' }];

/** Accepts any value: an object is checked with the context set over it and answered without the context, its `shareId` kept. */
export function contextualSchema(schema: ZodTypeAny, context: Readonly<Record<string, unknown>>): z.ZodType<unknown, z.ZodTypeDef, unknown> {
  return z.unknown().transform((input, ctx) => {
    if (!isRecord(input)) {
      const plain = boundedSafeParse(schema, input);
      for (const issue of plain.success ? [] : plain.error.issues) ctx.addIssue({ code: z.ZodIssueCode.custom, path: issue.path, message: issue.message });
      return plain.success ? plain.data : z.NEVER;
    }
    const checked = boundedSafeParse(schema, { ...input, ...context });
    const issues = [...(checked.success ? [] : checked.error.issues), ...shareIdIssues(input)];
    for (const issue of issues) ctx.addIssue({ code: z.ZodIssueCode.custom, path: issue.path, message: issue.message });
    if (!checked.success || issues.length > 0) return z.NEVER;
    const data = Object.fromEntries(Object.entries(checked.data as Record<string, unknown>).filter(([k]) => !(k in context)));
    return input.shareId === undefined ? data : { ...data, shareId: input.shareId };
  });
}
