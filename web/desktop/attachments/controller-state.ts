// The plain state of one window's attachment controller: each task's files
// state and its listeners, copies in flight or cancelled, timers, and stops.
import type { AttachmentHost, AttachProgress, FileDropEvent, ImportedFile } from '../../app/bridge/attachment-host';
import type { Attachment } from '../../core/records/records';
import { emptyFilesState, type TaskFilesState } from './files-state';

type Ran = { readonly ok: boolean };
type Timer = unknown;

export type ControllerDeps = {
  readonly files: AttachmentHost;
  readonly visible: (taskId: string) => boolean;
  readonly allowed: (taskId: string) => boolean;
  readonly id: () => string;
  readonly activeTask: () => string | null;
  readonly localFiles: (() => Promise<readonly Attachment[] | null | undefined>) | null;
  readonly now: () => Date;
  readonly rows: (taskId: string) => Promise<readonly Attachment[]>;
  readonly acceptDrop: (position: FileDropEvent['position']) => boolean;
  readonly liveIds: () => Promise<readonly string[]>;
  readonly commit: (taskId: string, id: string, name: string, file: ImportedFile) => Promise<Ran>;
  readonly removeRow: (id: string) => Promise<Ran>;
  readonly setTimeout: (fn: () => void, ms: number) => Timer;
  readonly clearTimeout: (timer: Timer) => void;
  readonly fail: (key?: string) => void;
  readonly mayDelete: (attachment: Attachment, now: Date) => boolean;
  readonly undoMs: number;
  readonly sweepOnStart: boolean;
  readonly log?: (message: string, error: unknown) => void;
};

export const GENERIC = 'admin.err.generic';
export const ADD_FAILED = 'errors.attachmentAdd';

/** The host's code of a failure: nativeCode, else code. */
export const hostCode = (error: unknown): string | undefined => {
  const e = error as { nativeCode?: unknown; code?: unknown } | null;
  if (typeof e?.nativeCode === 'string') return e.nativeCode;
  return typeof e?.code === 'string' ? e.code : undefined;
};

export const ratioOf = (p: AttachProgress): number => (p.total === 0 ? 0 : Math.min(1, Math.max(0, p.copied / p.total)));

export type ControllerState = {
  readonly deps: ControllerDeps;
  readonly states: Map<string, TaskFilesState>;
  readonly listeners: Set<() => void>;
  readonly cancelled: Set<string>;
  readonly inFlight: Set<string>;
  readonly timers: Set<Timer>;
  readonly stops: (() => void)[];
  readonly log: (message: string, error: unknown) => void;
  disposed: boolean;
  started: Promise<void> | null;
};

export function createControllerState(deps: ControllerDeps): ControllerState {
  return {
    deps, states: new Map(), listeners: new Set(), cancelled: new Set(), inFlight: new Set(), timers: new Set(), stops: [],
    log: deps.log ?? ((message, error) => console.warn(`[attachments] ${message}`, {
      name: (error as Error | null)?.name ?? typeof error, ...(hostCode(error) ? { code: hostCode(error) } : {}),
    })),
    disposed: false,
    started: null,
  };
}

export const filesOf = (c: ControllerState, taskId: string): TaskFilesState => c.states.get(taskId) ?? emptyFilesState;

export function change(c: ControllerState, taskId: string, patch: Partial<TaskFilesState>): void {
  c.states.set(taskId, { ...filesOf(c, taskId), ...patch });
  for (const l of [...c.listeners]) l();
}

export const live = (c: ControllerState, taskId: string) => !c.disposed && c.deps.allowed(taskId);
