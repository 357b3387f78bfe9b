// What the parts of one window's command runner share: the model, the journal,
// the feedback and undo slot, the commit queue, and late-bound run and undo for
// the retries and undo toasts that call back in.
import { createRandomIds, type IdGenerator } from '../../core/ids';
import { createAttemptCleanup } from '../attempt-cleanup';
import { createDataModel, type DataModel } from '../data-model';
import type { Log } from '../model/model-state';
import { createCommandRegistry, type CommandRegistry } from '../definitions';
import { createFeedbackStore, type FeedbackStore } from '../feedback-store';
import type { DataBus, RunOptions, RunOutcome, SucceededListener, UndoOutcome } from '../run-types';
import { createSaveJournal, type JournalPort, type SaveJournal, type Timers } from '../save-journal';
import { createStageWatch } from '../stage-watch';
import type { Repos, StagedRepos } from '../store-shapes';
import { createUndoSlot, type UndoSlotHolder } from '../undo-slot';

export type RuntimeOptions = {
  repos: Repos | null;
  journal: JournalPort;
  sourceId: string;
  bus: DataBus;
  clock?: () => Date;
  ids?: IdGenerator;
  timers?: Timers;
  log?: Log;
  feedback?: FeedbackStore;
};

export const hasStage = (repos: Repos | null): repos is StagedRepos =>
  repos !== null && typeof (repos as Partial<StagedRepos>).stage === 'function';

/** Work that must run one after another; `tail` settles when everything queued so far has. */
export type SerialQueue = {
  tail: Promise<unknown>;
  readonly enqueue: <T>(work: () => Promise<T>) => Promise<T>;
};

export function createSerialQueue(): SerialQueue {
  const queue: SerialQueue = {
    tail: Promise.resolve(),
    enqueue<T>(work: () => Promise<T>): Promise<T> {
      const next = queue.tail.then(work, work);
      queue.tail = next.catch(() => undefined);
      return next;
    },
  };
  return queue;
}

export type RuntimeContext = {
  readonly repos: Repos | null;
  readonly bus: DataBus;
  readonly clock: () => Date;
  readonly ids: IdGenerator;
  readonly log: Log;
  readonly feedback: FeedbackStore;
  readonly registry: CommandRegistry;
  readonly listeners: Set<SucceededListener>;
  readonly undoSlot: UndoSlotHolder;
  /** Undo toast per slot id: at most one at a time. */
  readonly undoToasts: Map<string, string>;
  readonly commits: SerialQueue;
  readonly writesAhead: SerialQueue;
  readonly model: DataModel;
  readonly watch: ReturnType<typeof createStageWatch>;
  readonly journal: SaveJournal;
  readonly cleanup: ReturnType<typeof createAttemptCleanup>;
  /** Set by the runner once its parts exist: a retry runs the command again, an undo toast undoes. */
  run: (id: string, args: unknown, opts?: RunOptions) => Promise<RunOutcome>;
  undo: () => Promise<UndoOutcome>;
};

const unbound = (): never => {
  throw new Error('commands: the runner is not wired yet');
};

export function createRuntimeContext(options: RuntimeOptions): RuntimeContext {
  const { repos } = options;
  const clock = options.clock ?? (() => new Date());
  const ids = options.ids ?? createRandomIds(() => crypto.randomUUID());
  const log: Log = options.log ?? ((message, detail) => console.warn(message, detail));
  const feedback = options.feedback ?? createFeedbackStore();
  const timers = options.timers ? { timers: options.timers } : {};
  const commits = createSerialQueue();
  const model = createDataModel({ repos: () => repos, log, enqueueCommit: commits.enqueue, ...timers });
  const watch = createStageWatch(feedback, hasStage(repos) ? (ops) => repos.unstage(ops) : () => undefined);
  const journal = createSaveJournal({
    platform: options.journal, clock, sourceId: options.sourceId, ids, onSuperseded: (id) => watch.journalGone(id), ...timers,
  });
  return {
    repos, bus: options.bus, clock, ids, log, feedback,
    registry: createCommandRegistry(), listeners: new Set(), undoSlot: createUndoSlot(), undoToasts: new Map(),
    commits, writesAhead: createSerialQueue(), model, watch, journal,
    cleanup: createAttemptCleanup({ model, journal, journalGone: (id) => watch.journalGone(id), log }),
    run: unbound, undo: unbound,
  };
}
