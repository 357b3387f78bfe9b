// One window's attachment uploads and file upkeep: copies with progress and
// cancel, drops on the files section, opening, missing files, and deleting a
// removed attachment's file once its undo time has passed. The imports and
// the upkeep live beside it over one state record; this composes them.
import type { Attachment } from '../../core/records/records';
import { addFiles, cancelCopy, pickFiles, startImports } from './attachment-imports';
import { checkFiles, fileRemoved, openFile, reconcileWith } from './attachment-upkeep';
import { createControllerState, GENERIC, type ControllerDeps, type ControllerState } from './controller-state';
import { emptyFilesState, type TaskFilesState } from './files-state';

export type { ControllerDeps } from './controller-state';

function disposeController(c: ControllerState): void {
  c.disposed = true;
  for (const stop of c.stops.splice(0)) stop();
  for (const t of c.timers) c.deps.clearTimeout(t);
  for (const state of c.states.values()) {
    for (const u of state.uploads) void c.deps.files.cancel(u.id).catch(() => c.deps.fail(GENERIC));
  }
  c.states.clear();
  c.listeners.clear();
  c.timers.clear();
  c.inFlight.clear();
}

export function attachmentImportController(deps: ControllerDeps) {
  const c = createControllerState(deps);
  return {
    start: () => startImports(c),
    async reconcile(): Promise<void> {
      try {
        await reconcileWith(c, false);
      } catch (error) {
        c.log('the attachment files could not be reconciled', error);
      }
    },
    state: (taskId: string): TaskFilesState => (deps.visible(taskId) ? c.states.get(taskId) ?? emptyFilesState : emptyFilesState),
    add: (taskId: string, paths: readonly string[]) => addFiles(c, taskId, paths),
    pick: (taskId: string) => pickFiles(c, taskId),
    cancel: (uploadId: string) => cancelCopy(c, uploadId),
    check: (taskId: string, attachments: readonly Attachment[]) => checkFiles(c, taskId, attachments),
    open: (attachment: Attachment) => openFile(c, attachment),
    removed: (attachment: Attachment) => fileRemoved(c, attachment),
    subscribe(listener: () => void): () => void {
      c.listeners.add(listener);
      return () => c.listeners.delete(listener);
    },
    dispose: () => disposeController(c),
  };
}

export type AttachmentController = ReturnType<typeof attachmentImportController>;
