// The parts of the SQL store the command engine uses: the store's own types,
// and the narrow repository subset the engine reads and commits through, so
// a test can stand a small store in for the whole facade.
import type { ApplyContext, ApplyResult } from '../store/write/apply';
import type { Repositories } from '../store/repos/repositories';
import type { WriteOp } from '../store/write/ops';

export type { ApplyContext, ApplyResult } from '../store/write/apply';
export type { OpOf, WriteKind, WriteOp } from '../store/write/ops';
export type {
  BatchMode, BatchResult, BindValue, Row, SqlExecutor, Statement, StatementResult,
} from '../store/executor';

type Reader<K extends keyof Repositories, M extends keyof Repositories[K]> = Pick<Repositories[K], M>;

/** The repositories the engine reads a snapshot through and commits with. */
export interface Repos {
  apply(ops: readonly WriteOp[], context: ApplyContext): Promise<ApplyResult>;
  /** Without `membershipsOf`, a move re-reads the memberships whole. */
  tasks: Reader<'tasks', 'listAll' | 'getMany' | 'memberships'> & Partial<Reader<'tasks', 'membershipsOf'>>;
  lists: Reader<'lists', 'list'>;
  projects: Reader<'projects', 'list' | 'memberships'>;
  tags: Reader<'tags', 'list'>;
  /** Optional so that a store standing in for a test may leave templates out. */
  templates?: Reader<'templates', 'list'>;
  dependencies?: Reader<'dependencies', 'list'>;
}

/** Repositories wrapped by the native stage, which holds a batch in device storage until it commits. */
export interface StagedRepos extends Repos {
  /** True when the batch is held, so the command may paint before it commits. */
  stage(ops: readonly WriteOp[], context: ApplyContext): boolean;
  /** Forgets a held batch whose command was superseded or given up, so no later start replays it. */
  unstage(ops: readonly WriteOp[]): void;
}

// The whole facade must stay usable wherever the engine takes its subset.
type Fits<T extends Repos> = T;
export type RepositoriesFit = Fits<Repositories>;
