// The plain state behind a window's command data: the committed base, the
// optimistic layers, the kept typed text, and the reload queue and retry.
import { createStateStore, type StateStore } from '../../store/state-store';
import type { PendingLayer } from '../optimistic';
import type { Timers } from '../save-journal';
import { emptySnapshot, type DataSnapshot, type ReloadScope } from '../snapshot';
import type { Repos } from '../store-shapes';
import { createTypedText, type TypedText } from './typed-text';

export interface SnapshotState {
  readonly snapshot: DataSnapshot;
  readonly loaded: boolean;
  readonly version: number;
}
export interface ReadBaseState extends SnapshotState {
  readonly optimistic: boolean;
}

export type Log = (message: string, detail?: unknown) => void;

export type ModelDeps = {
  readonly repos: () => Repos | null;
  readonly log: Log;
  readonly timers: Timers;
  /** Where the retry's full reload queues: the commit queue, so it never races a commit. */
  readonly enqueueCommit: (work: () => Promise<void>) => Promise<void>;
};

export type ModelState = {
  readonly deps: ModelDeps;
  readonly store: StateStore<SnapshotState>;
  readonly readBase: StateStore<ReadBaseState>;
  base: DataSnapshot;
  readonly layers: Map<number, PendingLayer>;
  readonly typed: TypedText;
  /** What each command's commit asked to read back, until a reload covers it. */
  readonly scopes: Map<number, ReloadScope>;
  reloadTail: Promise<unknown>;
  retryTimer: unknown;
  retryAttempt: number;
  loading: Promise<void> | null;
  disposed: boolean;
  seq: number;
};

export function createModelState(deps: ModelDeps): ModelState {
  return {
    deps,
    store: createStateStore<SnapshotState>({ snapshot: emptySnapshot, loaded: false, version: 0 }),
    readBase: createStateStore<ReadBaseState>({ snapshot: emptySnapshot, loaded: false, version: 0, optimistic: false }),
    base: emptySnapshot,
    layers: new Map(),
    typed: createTypedText(),
    scopes: new Map(),
    reloadTail: Promise.resolve(),
    retryTimer: null,
    retryAttempt: 0,
    loading: null,
    disposed: false,
    seq: 0,
  };
}
