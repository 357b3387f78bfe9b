// Upkeep of the files already attached: missing files, opening, deleting a
// removed attachment's file after its undo time, and the sweep of strays.
import type { Attachment } from '../../core/records/records';
import { change, filesOf, GENERIC, type ControllerState } from './controller-state';

export async function checkFiles(c: ControllerState, taskId: string, attachments: readonly Attachment[]): Promise<void> {
  if (c.disposed || !c.deps.visible(taskId)) return;
  const missing: string[] = [];
  for (const a of attachments) {
    if (!a.localPath) {
      missing.push(a.id);
      continue;
    }
    try {
      const size: unknown = await c.deps.files.stat(a.localPath);
      if (size === null) missing.push(a.id);
      else if (!Number.isInteger(size) || (size as number) < 0) throw new Error('invalid size');
    } catch {
      missing.push(a.id);
      c.deps.fail(GENERIC);
    }
  }
  if (!c.disposed) change(c, taskId, { missing });
}

export async function openFile(c: ControllerState, attachment: Attachment): Promise<void> {
  const { deps } = c;
  if (c.disposed || !deps.visible(attachment.taskId) || !attachment.localPath) return;
  try {
    const answer = await deps.files.open(attachment.localPath);
    if (answer === 'missing') {
      const state = filesOf(c, attachment.taskId);
      if (!state.missing.includes(attachment.id)) change(c, attachment.taskId, { missing: [...state.missing, attachment.id] });
    } else if (answer !== 'opened') {
      deps.fail(GENERIC);
    }
  } catch {
    deps.fail(GENERIC);
  }
}

async function deleteIfStillRemoved(c: ControllerState, attachment: Attachment, path: string): Promise<void> {
  const { deps } = c;
  try {
    const rows = await deps.rows(attachment.taskId);
    if (rows.some((r) => r.id === attachment.id)) return; // the removal was undone
    await deps.files.remove(path);
    const ran = await deps.removeRow(attachment.id);
    if (!ran.ok) deps.fail(GENERIC);
  } catch {
    deps.fail(GENERIC);
  }
}

export function fileRemoved(c: ControllerState, attachment: Attachment): void {
  if (!attachment.localPath) return;
  const path = attachment.localPath;
  const timer = c.deps.setTimeout(() => {
    c.timers.delete(timer);
    if (c.disposed) return;
    void deleteIfStillRemoved(c, attachment, path);
  }, c.deps.undoMs);
  c.timers.add(timer);
}

async function cleanUp(c: ControllerState, doomed: Attachment, full: boolean): Promise<void> {
  const { deps } = c;
  try {
    if (!doomed.localPath) return;
    if (!full) await deps.files.remove(doomed.localPath);
    const size = await deps.files.stat(doomed.localPath);
    const ran = await deps.removeRow(doomed.id);
    if (size !== null || !ran.ok) c.log('a deleted attachment could not be cleaned up', new Error('not clean'));
  } catch (error) {
    c.log('a deleted attachment could not be cleaned up', error);
  }
}

export async function reconcileWith(c: ControllerState, full: boolean): Promise<void> {
  const { deps } = c;
  if (deps.localFiles === null) {
    if (full) await deps.files.sweep(await deps.liveIds());
    return;
  }
  const snapshot = await deps.localFiles();
  if (c.disposed) return;
  if (!snapshot) throw new Error('invalid local-file snapshot');
  const now = deps.now();
  const doomed = snapshot.filter((a) => a.deletedAt !== null && (full || deps.mayDelete(a, now)));
  for (const a of snapshot) c.inFlight.delete(a.id);
  if (full) {
    const keep = snapshot.filter((a) => !doomed.includes(a)).map((a) => a.id);
    await deps.files.sweep([...keep, ...c.inFlight]);
  }
  for (const a of doomed) await cleanUp(c, a, full);
}
