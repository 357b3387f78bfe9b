// A record checked together with context values it needs only for the check
// (fields the store adds itself), which are removed again from the result.
import { z, type ZodTypeAny } from 'zod';
import { isValidId } from '../ids';
import { boundedSafeParse } from './bounded-parse';

type Problem = { readonly path: (string | number)[]; readonly message: string };

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function checked(schema: ZodTypeAny, value: unknown): { ok: true; data: unknown } | { ok: false; problems: Problem[] } {
  const result = boundedSafeParse(schema, value);
  return result.success ? { ok: true, data: result.data } : { ok: false, problems: result.error.issues };
}

function checkedRecord(schema: ZodTypeAny, input: Record<string, unknown>, context: Readonly<Record<string, unknown>>) {
  const result = checked(schema, { ...input, ...context });
  const share: Problem[] = input.shareId === undefined || isValidId(input.shareId) ? [] : [{ path: ['shareId'], message: 'Invalid share id' }];
  if (!result.ok || share.length > 0) return { ok: false as const, problems: [...(result.ok ? [] : result.problems), ...share] };
  const data = Object.fromEntries(Object.entries(result.data as Record<string, unknown>).filter(([k]) => !(k in context)));
  return { ok: true as const, data: input.shareId === undefined ? data : { ...data, shareId: input.shareId } };
}

/** Accepts any value: an object is checked with the context set over it and answered without the context, its `shareId` kept. */
export function contextualSchema(schema: ZodTypeAny, context: Readonly<Record<string, unknown>>): z.ZodType<unknown, z.ZodTypeDef, unknown> {
  return z.unknown().transform((input, ctx) => {
    const result = isRecord(input) ? checkedRecord(schema, input, context) : checked(schema, input);
    if (result.ok) return result.data;
    for (const { path, message } of result.problems) ctx.addIssue({ code: z.ZodIssueCode.custom, path, message });
    return z.NEVER;
  });
}
