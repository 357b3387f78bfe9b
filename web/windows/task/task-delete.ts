// Deleting a task from its own window: with the main window shown, the undo is
// handed over to it and this window closes; otherwise the window keeps the
// undo on its deleted state for a while. A window the editor moved to another
// task keeps it too: the main window takes a report only from the window
// labelled for that task, so a hand-over from here would lose the undo.
type Log = (message: string, detail?: unknown) => void;

export type DeleteDeps = {
  readonly run: (taskId: string) => Promise<boolean>;
  readonly committed: () => Promise<unknown>;
  readonly mainVisible: () => Promise<boolean>;
  /** Whether the main window takes this window's report for that task. */
  readonly mainAccepts: (taskId: string) => boolean;
  readonly handOver: (taskId: string) => void;
  readonly requestClose: () => Promise<void>;
  readonly error: () => void;
  readonly log?: Log;
};

export type DeleteOutcome = 'failed' | 'handed' | 'kept';

export async function deleteFromWindow(deps: DeleteDeps, taskId: string): Promise<DeleteOutcome> {
  if (!(await deps.run(taskId))) return 'failed';
  await deps.committed();
  if (!deps.mainAccepts(taskId)) return 'kept';
  let visible = false;
  try {
    visible = await deps.mainVisible();
  } catch (error) {
    (deps.log ?? ((m, d) => console.warn(m, d)))('[task window] the main window could not be asked whether it is visible', error);
    deps.error();
  }
  if (!visible) return 'kept';
  deps.handOver(taskId);
  await deps.requestClose();
  return 'handed';
}

/** Whether the host lists a shown window labelled "main"; a platform without the list answers no. */
export async function isMainWindowVisible(lifecycle: { quitWindows?: () => Promise<readonly { label: string; visible: boolean }[]> }): Promise<boolean> {
  if (!lifecycle.quitWindows) return false;
  return (await lifecycle.quitWindows()).some((w) => w.label === 'main' && w.visible);
}
