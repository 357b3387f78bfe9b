// The parts of the SQL store the command engine uses, stated structurally so
// the engine stands on its own; the store's own types satisfy them.
import type { List, ListProject, Membership, Project, Tag, Task } from '../core/records/records';

/** One typed write, named "{entity}.{verb}"; the store's `WriteOp` union fits. */
export type WriteOp = { readonly kind: string } & Readonly<Record<string, unknown>>;

export interface ApplyContext {
  now: string;
  stamp?: string;
  origin: string;
  system?: boolean;
}

export interface ApplyResult {
  scope: { entities: string[]; listIds: string[]; taskIds: string[]; projectIds: string[] };
  stamp: string;
  rowsAffected: number;
}

type Deleted = { includeDeleted?: boolean };

/** The repositories the engine reads a snapshot through and commits with. */
export interface Repos {
  apply(ops: readonly WriteOp[], context: ApplyContext): Promise<ApplyResult>;
  tasks: {
    listAll(options?: Deleted): Promise<Task[]>;
    getMany(ids: readonly string[], options?: Deleted): Promise<Task[]>;
    memberships(): Promise<Membership[]>;
  };
  lists: { list(options?: Deleted): Promise<List[]> };
  projects: { list(options?: Deleted): Promise<Project[]>; memberships(): Promise<ListProject[]> };
  tags: { list(options?: Deleted): Promise<Tag[]> };
}

/** Repositories wrapped by the native stage, which holds a batch in device storage until it commits. */
export interface StagedRepos extends Repos {
  /** True when the batch is held, so the command may paint before it commits. */
  stage(ops: readonly WriteOp[], context: ApplyContext): boolean;
  /** Forgets a held batch whose command was superseded or given up, so no later start replays it. */
  unstage(ops: readonly WriteOp[]): void;
}

export type BindValue = null | undefined | boolean | number | string | bigint | Uint8Array;
export type Row = Record<string, unknown>;
export interface Statement {
  sql: string;
  params?: readonly BindValue[];
  group?: number;
  expect?: { rowsAffected: number } | { minRowsAffected: number };
}
export interface StatementResult {
  rowsAffected: number;
  lastInsertId?: number;
  rows?: Row[];
}
export type BatchMode = 'atomic' | 'resilient';

/** The store's SQL executor; the native stage wraps it to add its receipts. */
export interface SqlExecutor {
  readonly dialect: 'sqlite';
  readonly readOnly: boolean;
  execute(sql: string, params?: readonly BindValue[]): Promise<StatementResult>;
  select(sql: string, params?: readonly BindValue[]): Promise<Row[]>;
  batch(
    statements: readonly Statement[],
    mode?: BatchMode,
  ): Promise<{ results: StatementResult[]; failedGroups: { group: number; error: string }[] }>;
  close(): Promise<void>;
}
