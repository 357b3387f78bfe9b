// The records of the sync protocol, as the server sends and receives them.
import { z } from 'zod';
import { entitySpec } from '../core/records/entity-registry';
import { normaliseSyncInstant } from './sync-instant';

const count = z.number().int().nonnegative();

const changeShape = z.object({
  entity: z.string().min(1),
  id: z.string().min(1),
  op: z.enum(['put', 'delete']),
  data: z.record(z.unknown()).nullable(),
  updatedAt: z.string(),
  origin: z.string().min(1),
});
type ChangeShape = z.infer<typeof changeShape>;

const readableInstant = (value: unknown): boolean => typeof value === 'string' && normaliseSyncInstant(value) !== null;

function checkChange(change: ChangeShape, ctx: z.RefinementCtx): void {
  const issue = (path: (string | number)[], message: string) => ctx.addIssue({ code: z.ZodIssueCode.custom, path, message });
  if (change.op === 'put' && change.data === null) issue(['data'], 'a put carries the row');
  if (change.op === 'delete' && change.data !== null) issue(['data'], 'a delete carries null');
  if (change.updatedAt === '') {
    if (change.op === 'put' && entitySpec(change.entity)?.hasUpdatedAt === true) {
      issue(['updatedAt'], `a put of ${change.entity} carries its updated_at`);
    }
  } else if (!readableInstant(change.updatedAt)) issue(['updatedAt'], 'updatedAt is not an ISO instant');
  const rowInstant = change.data?.updated_at;
  if (rowInstant !== undefined && rowInstant !== null && !readableInstant(rowInstant)) {
    issue(['data', 'updated_at'], 'updated_at is not an ISO instant');
  }
}

/**
 * The change with its instants in UTC with milliseconds; an instant that
 * cannot be read is left as it is, for the server to refuse.
 */
export function normaliseChangeInstants<T extends ChangeShape>(change: T): T {
  const at = change.updatedAt === '' ? '' : (normaliseSyncInstant(change.updatedAt) ?? change.updatedAt);
  const rowAt = change.data?.updated_at;
  if (change.data === null || typeof rowAt !== 'string') return { ...change, updatedAt: at };
  return { ...change, updatedAt: at, data: { ...change.data, updated_at: normaliseSyncInstant(rowAt) ?? rowAt } };
}

/** A row-level change on the wire; a received one is checked for its op, data and instants, which come out normalised. */
export const syncChangeSchema = changeShape.superRefine(checkChange).transform((c) => normaliseChangeInstants(c));
export type SyncChange = z.output<typeof syncChangeSchema>;

export const pushResultSchema = z.object({ seq: count, accepted: count, ignored: count });
export type PushResult = z.infer<typeof pushResultSchema>;

export const pullPageSchema = z.object({ changes: z.array(syncChangeSchema), seq: count, hasMore: z.boolean() });
export type PullPage = z.infer<typeof pullPageSchema>;

export const deletionRecordSchema = z.object({ entity: z.string().min(1), id: z.string().min(1), deletedAt: z.string().min(1), seq: count });
export type DeletionRecord = z.infer<typeof deletionRecordSchema>;

export const deletionPageSchema = z.object({ records: z.array(deletionRecordSchema), next: count.nullable() });
export type DeletionPage = z.infer<typeof deletionPageSchema>;

export const changeCountSchema = z.object({ changes: count, tasks: count });
export type ChangeCount = z.infer<typeof changeCountSchema>;

export const syncCapabilitySchema = z.object({
  proto: z.literal(2),
  entities: z.array(z.string().min(1)),
  tombstones: z.literal(true),
  deletions: z.literal(true),
  count: z.literal(true),
  paginated: z.literal(true),
  pageLimitMax: z.number().int().positive(),
});
export type SyncCapability = z.infer<typeof syncCapabilitySchema>;

export const serverAuthModes = ['public', 'api-key', 'accounts'] as const;

export const serverHealthSchema = z.object({
  status: z.literal('ok'),
  service: z.literal('nivora-server'),
  auth: z.enum(serverAuthModes),
  version: z.string().min(1),
  schema: count,
  schemaVersion: count,
  sync: syncCapabilitySchema,
  ai: z.object({ available: z.boolean() }).optional(),
});
export type ServerHealth = z.infer<typeof serverHealthSchema>;

/** A server's error body; other members are ignored. */
export const apiErrorBodySchema = z.object({ error: z.string().min(1), request_id: z.string().optional() });
export type ApiErrorBody = z.infer<typeof apiErrorBodySchema>;
