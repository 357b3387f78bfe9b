// The client of one sync channel: the protocol the server speaks, learnt
// once, and the push, pull, deletions and count requests over it.
import { z } from 'zod';
import { HttpError } from './sync-errors';
import type { SyncTimers } from './sync-body';
import { syncCaps } from './sync-limits';
import { createSyncRequester, type SyncAuth, type SyncFetch, type SyncRequester } from './sync-request';
import {
  changeCountSchema, deletionPageSchema, normaliseChangeInstants, pullPageSchema, pushResultSchema, syncCapabilitySchema,
  type ChangeCount, type DeletionPage, type PullPage, type PushResult, type SyncChange,
} from './wire-records';

export type SyncProtocol = 1 | 2;

export type SyncTransportOptions = {
  readonly fetch: SyncFetch;
  readonly timers: SyncTimers;
  /** "/api/sync" for the personal channel; "/api/shares/{id}/sync" for a share. */
  readonly syncPath?: string;
  readonly auth?: SyncAuth;
};

export type SyncTransport = {
  readonly wsUrl: string;
  protocol(): Promise<SyncProtocol>;
  push(changes: readonly SyncChange[]): Promise<PushResult>;
  pull(since: number, limit: number): Promise<PullPage>;
  deletions(since: number, limit?: number): Promise<DeletionPage>;
  count(since: number): Promise<ChangeCount | null>;
};

/** A query number in plain decimal (never "1e+21"); what is not finite is sent as 0, as the server reads it. */
const decimal = (n: number): string => (Number.isFinite(n) ? BigInt(Math.trunc(n)).toString() : '0');
const pageLimit = (limit: number): string => decimal(Math.min(syncCaps.pageLimitMax, Math.max(1, Math.trunc(limit) || 1)));

// The health answer is never refused for its shape: it only tells the protocol.
const anyAnswer = z.unknown();

function protocolOf(health: unknown): SyncProtocol {
  const sync = typeof health === 'object' && health !== null ? (health as Record<string, unknown>).sync : undefined;
  return syncCapabilitySchema.safeParse(sync).success ? 2 : 1;
}

function createProtocolDecision(request: SyncRequester): () => Promise<SyncProtocol> {
  let decided: Promise<SyncProtocol> | null = null;
  return () => {
    decided ??= request({ method: 'GET', path: '/health' }, anyAnswer).then(protocolOf, (error: unknown) => {
      decided = null; // a failed health request is asked again next time
      throw error;
    });
    return decided;
  };
}

const protoUnsupported = () => new HttpError(0, 'proto_unsupported', null);

export function createSyncTransport(origin: string, options: SyncTransportOptions): SyncTransport {
  const base = origin.replace(/\/$/, '');
  const syncPath = options.syncPath ?? '/api/sync';
  const request = createSyncRequester({ base, fetch: options.fetch, timers: options.timers, auth: options.auth });
  const protocol = createProtocolDecision(request);
  const get = <T>(path: string, schema: z.ZodType<T, z.ZodTypeDef, unknown>) => request({ method: 'GET', path: `${syncPath}${path}` }, schema);

  return {
    wsUrl: `${base.replace(/^http/, 'ws')}${syncPath}/ws`,
    protocol,
    async push(changes) {
      if ((await protocol()) === 1) throw protoUnsupported();
      const body = JSON.stringify({ changes: changes.map((c) => normaliseChangeInstants(c)) });
      return request({ method: 'POST', path: `${syncPath}/push?proto=2`, body, headers: { 'Content-Type': 'application/json' } }, pushResultSchema);
    },
    async pull(since, limit) {
      if ((await protocol()) === 1) throw protoUnsupported();
      return get(`/pull?since=${decimal(since)}&limit=${pageLimit(limit)}&proto=2`, pullPageSchema);
    },
    async deletions(since, limit = syncCaps.clientPageSize) {
      if ((await protocol()) === 1) return { records: [], next: null };
      return get(`/deletions?since=${decimal(since)}&limit=${pageLimit(limit)}`, deletionPageSchema);
    },
    async count(since) {
      if ((await protocol()) === 1) return null;
      return get(`/count?since=${decimal(since)}`, changeCountSchema);
    },
  };
}
