// One window's attachment uploads and file upkeep: copies with progress and
// cancel, drops on the files section, opening, missing files, and deleting a
// removed attachment's file once its undo time has passed.
import type { Attachment } from '../../core/records/records';
import type { AttachmentHost, AttachProgress, FileDropEvent, ImportedFile } from '../../app/attachment-host';
import { lastSegment } from '../../app/attachment-host';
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

const GENERIC = 'admin.err.generic';
const ADD_FAILED = 'errors.attachmentAdd';

/** The host's code of a failure: nativeCode, else code. */
const hostCode = (error: unknown): string | undefined => {
  const e = error as { nativeCode?: unknown; code?: unknown } | null;
  if (typeof e?.nativeCode === 'string') return e.nativeCode;
  return typeof e?.code === 'string' ? e.code : undefined;
};

const ratioOf = (p: AttachProgress): number => (p.total === 0 ? 0 : Math.min(1, Math.max(0, p.copied / p.total)));

export function attachmentImportController(deps: ControllerDeps) {
  const states = new Map<string, TaskFilesState>();
  const listeners = new Set<() => void>();
  const cancelled = new Set<string>();
  const inFlight = new Set<string>();
  const timers = new Set<Timer>();
  const stops: (() => void)[] = [];
  let disposed = false;
  let started: Promise<void> | null = null;
  const log = deps.log ?? ((message, error) => console.warn(`[attachments] ${message}`, {
    name: (error as Error | null)?.name ?? typeof error, ...(hostCode(error) ? { code: hostCode(error) } : {}),
  }));

  function change(taskId: string, patch: Partial<TaskFilesState>): void {
    states.set(taskId, { ...(states.get(taskId) ?? emptyFilesState), ...patch });
    for (const l of [...listeners]) l();
  }

  const stopIfDisposed = (stop: () => void): boolean => {
    if (disposed) stop();
    else stops.push(stop);
    return disposed;
  };

  function onProgress(p: AttachProgress): void {
    inFlight.add(p.attachmentId);
    for (const [taskId, state] of states) {
      if (!state.uploads.some((u) => u.id === p.attachmentId)) continue;
      change(taskId, { uploads: state.uploads.map((u) => (u.id === p.attachmentId ? { ...u, ratio: ratioOf(p) } : u)) });
    }
  }

  function onDrop(event: FileDropEvent): void {
    for (const [taskId, state] of states) if (state.dropTarget) change(taskId, { dropTarget: false });
    const task = deps.activeTask();
    if (task === null || !deps.allowed(task)) return;
    if (event.type !== 'leave' && deps.acceptDrop(event.position) === false) return;
    change(task, { dropTarget: event.type === 'over' });
    if (event.type === 'drop') void add(task, event.paths);
  }

  async function begin(): Promise<void> {
    const stopProgress = deps.files.onProgress(onProgress);
    if (typeof stopProgress !== 'function') throw new Error('progress_listener_failed');
    if (stopIfDisposed(stopProgress)) return;
    const stopDrop = deps.files.onDrop(onDrop);
    if (typeof stopDrop !== 'function') throw new Error('drop_listener_failed');
    if (stopIfDisposed(stopDrop)) return;
    if (deps.sweepOnStart) await reconcileWith(true);
  }

  function start(): Promise<void> {
    started ??= begin().catch((error: unknown) => {
      log('the attachment service could not start', error);
      throw error;
    });
    return started;
  }

  async function removeCopy(path: string): Promise<void> {
    try {
      await deps.files.remove(path);
    } catch {
      deps.fail(GENERIC);
    }
  }

  const live = (taskId: string) => !disposed && deps.allowed(taskId);

  async function addOne(taskId: string, path: string): Promise<void> {
    const id = deps.id();
    const name = lastSegment(path);
    const state = states.get(taskId) ?? emptyFilesState;
    change(taskId, { uploads: [...state.uploads, { id, name, ratio: 0 }] });
    let copy: ImportedFile | null = null;
    try {
      const answer = await deps.files.import(path, id);
      if (typeof answer?.localPath !== 'string' || answer.localPath === '') throw new Error('invalid_attachment_copy');
      copy = answer;
      if (cancelled.has(id) || !live(taskId)) {
        await removeCopy(copy.localPath);
        return;
      }
      const ran = await deps.commit(taskId, id, name, copy);
      if (!ran.ok) throw new Error('attachment_commit_failed');
    } catch (error) {
      if (copy !== null) await removeCopy(copy.localPath);
      const code = hostCode(error);
      if (code === 'too_large') change(taskId, { tooLarge: [...(states.get(taskId) ?? emptyFilesState).tooLarge, name] });
      else if (code !== 'cancelled') deps.fail(ADD_FAILED);
    } finally {
      cancelled.delete(id);
      inFlight.delete(id);
      const now = states.get(taskId) ?? emptyFilesState;
      change(taskId, { uploads: now.uploads.filter((u) => u.id !== id) });
    }
  }

  async function add(taskId: string, paths: readonly string[]): Promise<void> {
    if (!live(taskId)) return;
    try {
      await start();
    } catch {
      deps.fail(ADD_FAILED);
      return;
    }
    change(taskId, { tooLarge: [] });
    for (const path of paths) {
      if (!live(taskId)) return;
      await addOne(taskId, path);
    }
  }

  async function pick(taskId: string): Promise<void> {
    if (!live(taskId)) return;
    try {
      const paths: unknown = await deps.files.pick();
      if (!Array.isArray(paths) || paths.some((p) => typeof p !== 'string')) throw new Error('invalid_pick');
      await add(taskId, paths as string[]);
    } catch {
      deps.fail(ADD_FAILED);
    }
  }

  async function cancel(uploadId: string): Promise<void> {
    cancelled.add(uploadId);
    try {
      await deps.files.cancel(uploadId);
    } catch {
      deps.fail(GENERIC);
    }
  }

  async function check(taskId: string, attachments: readonly Attachment[]): Promise<void> {
    if (disposed || !deps.visible(taskId)) return;
    const missing: string[] = [];
    for (const a of attachments) {
      if (!a.localPath) {
        missing.push(a.id);
        continue;
      }
      try {
        const size: unknown = await deps.files.stat(a.localPath);
        if (size === null) missing.push(a.id);
        else if (!Number.isInteger(size) || (size as number) < 0) throw new Error('invalid size');
      } catch {
        missing.push(a.id);
        deps.fail(GENERIC);
      }
    }
    if (!disposed) change(taskId, { missing });
  }

  async function open(attachment: Attachment): Promise<void> {
    if (disposed || !deps.visible(attachment.taskId) || !attachment.localPath) return;
    try {
      const answer = await deps.files.open(attachment.localPath);
      if (answer === 'missing') {
        const state = states.get(attachment.taskId) ?? emptyFilesState;
        if (!state.missing.includes(attachment.id)) change(attachment.taskId, { missing: [...state.missing, attachment.id] });
      } else if (answer !== 'opened') {
        deps.fail(GENERIC);
      }
    } catch {
      deps.fail(GENERIC);
    }
  }

  function removed(attachment: Attachment): void {
    if (!attachment.localPath) return;
    const path = attachment.localPath;
    const timer = deps.setTimeout(() => {
      timers.delete(timer);
      if (disposed) return;
      void (async () => {
        try {
          const rows = await deps.rows(attachment.taskId);
          if (rows.some((r) => r.id === attachment.id)) return; // the removal was undone
          await deps.files.remove(path);
          const ran = await deps.removeRow(attachment.id);
          if (!ran.ok) deps.fail(GENERIC);
        } catch {
          deps.fail(GENERIC);
        }
      })();
    }, deps.undoMs);
    timers.add(timer);
  }

  async function cleanUp(doomed: Attachment, full: boolean): Promise<void> {
    try {
      if (!doomed.localPath) return;
      if (!full) await deps.files.remove(doomed.localPath);
      const size = await deps.files.stat(doomed.localPath);
      const ran = await deps.removeRow(doomed.id);
      if (size !== null || !ran.ok) log('a deleted attachment could not be cleaned up', new Error('not clean'));
    } catch (error) {
      log('a deleted attachment could not be cleaned up', error);
    }
  }

  async function reconcileWith(full: boolean): Promise<void> {
    if (deps.localFiles === null) {
      if (full) await deps.files.sweep(await deps.liveIds());
      return;
    }
    const snapshot = await deps.localFiles();
    if (disposed) return;
    if (!snapshot) throw new Error('invalid local-file snapshot');
    const now = deps.now();
    const doomed = snapshot.filter((a) => a.deletedAt !== null && (full || deps.mayDelete(a, now)));
    for (const a of snapshot) inFlight.delete(a.id);
    if (full) {
      const keep = snapshot.filter((a) => !doomed.includes(a)).map((a) => a.id);
      await deps.files.sweep([...keep, ...inFlight]);
    }
    for (const a of doomed) await cleanUp(a, full);
  }

  return {
    start,
    async reconcile(): Promise<void> {
      try {
        await reconcileWith(false);
      } catch (error) {
        log('the attachment files could not be reconciled', error);
      }
    },
    state: (taskId: string): TaskFilesState => (deps.visible(taskId) ? states.get(taskId) ?? emptyFilesState : emptyFilesState),
    add,
    pick,
    cancel,
    check,
    open,
    removed,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      disposed = true;
      for (const stop of stops.splice(0)) stop();
      for (const t of timers) deps.clearTimeout(t);
      for (const state of states.values()) {
        for (const u of state.uploads) void deps.files.cancel(u.id).catch(() => deps.fail(GENERIC));
      }
      states.clear();
      listeners.clear();
      timers.clear();
      inFlight.clear();
    },
  };
}

export type AttachmentController = ReturnType<typeof attachmentImportController>;
