// Copies into the attachment folder: the host's progress and drop events,
// picking or dropping files, each copy committed as a row or cleaned away.
import { lastSegment, type AttachProgress, type FileDropEvent, type ImportedFile } from '../../app/bridge/attachment-host';
import { ADD_FAILED, change, filesOf, GENERIC, hostCode, live, ratioOf, type ControllerState } from './controller-state';
import { reconcileWith } from './attachment-upkeep';

function onProgress(c: ControllerState, p: AttachProgress): void {
  c.inFlight.add(p.attachmentId);
  for (const [taskId, state] of c.states) {
    if (!state.uploads.some((u) => u.id === p.attachmentId)) continue;
    change(c, taskId, { uploads: state.uploads.map((u) => (u.id === p.attachmentId ? { ...u, ratio: ratioOf(p) } : u)) });
  }
}

function onDrop(c: ControllerState, event: FileDropEvent): void {
  for (const [taskId, state] of c.states) if (state.dropTarget) change(c, taskId, { dropTarget: false });
  const task = c.deps.activeTask();
  if (task === null || !c.deps.allowed(task)) return;
  if (event.type !== 'leave' && c.deps.acceptDrop(event.position) === false) return;
  change(c, task, { dropTarget: event.type === 'over' });
  if (event.type === 'drop') void addFiles(c, task, event.paths);
}

const stopIfDisposed = (c: ControllerState, stop: () => void): boolean => {
  if (c.disposed) stop();
  else c.stops.push(stop);
  return c.disposed;
};

async function begin(c: ControllerState): Promise<void> {
  const stopProgress = c.deps.files.onProgress((p) => onProgress(c, p));
  if (typeof stopProgress !== 'function') throw new Error('progress_listener_failed');
  if (stopIfDisposed(c, stopProgress)) return;
  const stopDrop = c.deps.files.onDrop((event) => onDrop(c, event));
  if (typeof stopDrop !== 'function') throw new Error('drop_listener_failed');
  if (stopIfDisposed(c, stopDrop)) return;
  if (c.deps.sweepOnStart) await reconcileWith(c, true);
}

export function startImports(c: ControllerState): Promise<void> {
  c.started ??= begin(c).catch((error: unknown) => {
    c.log('the attachment service could not start', error);
    throw error;
  });
  return c.started;
}

async function removeCopy(c: ControllerState, path: string): Promise<void> {
  try {
    await c.deps.files.remove(path);
  } catch {
    c.deps.fail(GENERIC);
  }
}

async function addOne(c: ControllerState, taskId: string, path: string): Promise<void> {
  const { deps } = c;
  const id = deps.id();
  const name = lastSegment(path);
  change(c, taskId, { uploads: [...filesOf(c, taskId).uploads, { id, name, ratio: 0 }] });
  let copy: ImportedFile | null = null;
  try {
    const answer = await deps.files.import(path, id);
    if (typeof answer?.localPath !== 'string' || answer.localPath === '') throw new Error('invalid_attachment_copy');
    copy = answer;
    if (c.cancelled.has(id) || !live(c, taskId)) {
      await removeCopy(c, copy.localPath);
      return;
    }
    const ran = await deps.commit(taskId, id, name, copy);
    if (!ran.ok) throw new Error('attachment_commit_failed');
  } catch (error) {
    if (copy !== null) await removeCopy(c, copy.localPath);
    const code = hostCode(error);
    if (code === 'too_large') change(c, taskId, { tooLarge: [...filesOf(c, taskId).tooLarge, name] });
    else if (code !== 'cancelled') deps.fail(ADD_FAILED);
  } finally {
    c.cancelled.delete(id);
    c.inFlight.delete(id);
    change(c, taskId, { uploads: filesOf(c, taskId).uploads.filter((u) => u.id !== id) });
  }
}

export async function addFiles(c: ControllerState, taskId: string, paths: readonly string[]): Promise<void> {
  if (!live(c, taskId)) return;
  try {
    await startImports(c);
  } catch {
    c.deps.fail(ADD_FAILED);
    return;
  }
  change(c, taskId, { tooLarge: [] });
  for (const path of paths) {
    if (!live(c, taskId)) return;
    await addOne(c, taskId, path);
  }
}

export async function pickFiles(c: ControllerState, taskId: string): Promise<void> {
  if (!live(c, taskId)) return;
  try {
    const paths: unknown = await c.deps.files.pick();
    if (!Array.isArray(paths) || paths.some((p) => typeof p !== 'string')) throw new Error('invalid_pick');
    await addFiles(c, taskId, paths as string[]);
  } catch {
    c.deps.fail(ADD_FAILED);
  }
}

export async function cancelCopy(c: ControllerState, uploadId: string): Promise<void> {
  c.cancelled.add(uploadId);
  try {
    await c.deps.files.cancel(uploadId);
  } catch {
    c.deps.fail(GENERIC);
  }
}
