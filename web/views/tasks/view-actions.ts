// The task actions every view shares: run a view command, complete from a
// row, move by a menu key, copy a link, the command families they need, and
// the keys that go between views.
import { ensureFamily } from '../../commands/runtime-of';
import type { AppContainer } from '../../app/app';
import type { Params } from '../../commands/definitions';
import type { GlobalActions } from '../../commands/keyboard/globals';
import { ensureD031Commands, NAV_COMMANDS } from '../../commands/families/workspace-family';
import { SUBTASK_COMMANDS, TASK_COMMANDS } from '../../commands/families/task-family';
import { checkViewMove, VIEW_COMMANDS, viewCommandIds } from '../../commands/families/view-commands';
import type { ViewMove } from '../../commands/families/view-moves';
import type { RunOutcome } from '../../commands/run-types';
import { TASK_EDIT_COMMANDS } from '../../commands/task-edit';
import { hasLiveChildren } from '../../core/tasks/tree';
import { taskLink, taskLinkContext } from '../task-panel/task-link';
import type { TaskFacts } from './move-targets';

export type ViewApp = Pick<AppContainer, 'commands' | 'data' | 'feedback' | 'platform' | 'settings' | 'router' | 'ui'> & Partial<Pick<AppContainer, 'session'>>;

/** Registers the task, outline, view and workspace commands a task surface runs, once per window. */
export function ensureTaskCommands(app: Pick<AppContainer, 'commands'> & Partial<Pick<AppContainer, 'session'>>): void {
  ensureFamily(app.commands, TASK_COMMANDS);
  ensureFamily(app.commands, SUBTASK_COMMANDS);
  ensureFamily(app.commands, TASK_EDIT_COMMANDS);
  ensureFamily(app.commands, VIEW_COMMANDS);
  ensureFamily(app.commands, NAV_COMMANDS);
  // Locking reads the window's PIN state: whichever surface registers first passes the session.
  ensureD031Commands(app.commands, app.session);
}

export function runViewCommand(app: Pick<AppContainer, 'commands'> & Partial<Pick<AppContainer, 'session'>>, id: string, args: unknown): Promise<RunOutcome> {
  ensureTaskCommands(app);
  return app.commands.run(id, args);
}

/** The facts menus and moves read of a live task, or null. */
export function taskFactsOf(app: Pick<AppContainer, 'data'>, taskId: string): TaskFacts | null {
  const tasks = app.data.snapshot().tasks;
  const t = tasks.find((x) => x.id === taskId && (x.deletedAt ?? null) === null);
  if (!t) return null;
  return {
    id: t.id, title: t.title, status: t.status, importance: t.importance, urgency: t.urgency,
    dueDate: t.dueDate ?? null, startDate: t.startDate ?? null, autoParent: t.autoComplete && hasLiveChildren(tasks, t.id),
  };
}

/** Completes or reopens from a row; an auto-complete parent with live subtasks is left alone. */
export async function toggleTaskDone(app: ViewApp, taskId: string): Promise<void> {
  if (!app.data.store.getState().loaded) await app.data.load();
  const facts = taskFactsOf(app, taskId);
  if (facts === null || facts.autoParent) return;
  await runViewCommand(app, viewCommandIds.toggleDone, { taskId });
}

export type WeekInfo = { readonly first: number; readonly weekend?: readonly number[] };

/** Runs a move when the task is live and the dry run lets it through; the toast names it. */
export async function moveTask(app: ViewApp, move: ViewMove, week: WeekInfo, toast: { key: string; params?: Params }): Promise<RunOutcome | null> {
  if (taskFactsOf(app, move.taskId) === null) return null;
  if (checkViewMove(app.data.snapshot(), move, week, app.platform.clock.now()) !== null) return null;
  return runViewCommand(app, viewCommandIds.move, { move, weekInfo: week, toast });
}

export async function copyTaskLink(app: Pick<AppContainer, 'platform' | 'feedback' | 'source' | 'ui'>, taskId: string): Promise<void> {
  const result = await app.platform.clipboard.writeText(taskLink(taskLinkContext(app), taskId));
  if (result.ok) app.feedback.toast({ key: 'toast.linkCopied' });
  else app.feedback.error({ key: 'admin.err.generic' });
}

/** Duplicates a task; the toast names the copy and opens it. */
export async function duplicateWithToast(app: ViewApp, taskId: string, copyTitle: (title: string) => string): Promise<RunOutcome> {
  const title = copyTitle(app.data.snapshot().tasks.find((t) => t.id === taskId)?.title ?? '');
  const outcome = await runViewCommand(app, 'task.duplicate', { taskId, title });
  if (!outcome.ok) return outcome;
  const copyId = outcome.result.consequences?.taskId;
  app.feedback.toast({
    tone: 'success', key: 'toast.duplicated', params: { title },
    action: typeof copyId === 'string' ? { labelKey: 'common.open', run: () => app.router.openTask(copyId) } : null,
  });
  return outcome;
}

/** Opens a task in the panel, remembering where focus should return. */
export function openTask(app: Pick<AppContainer, 'router'>, taskId: string): void {
  app.router.openTask(taskId);
}

/** The view navigation keys: go to a view ("keys.goView"), back, forward and undo. */
export function viewNavActions(app: Pick<AppContainer, 'router' | 'undo'>): Required<Pick<GlobalActions, 'goView' | 'back' | 'forward' | 'undo'>> {
  return {
    goView: (view) => app.router.go(view),
    back: () => app.router.back(),
    forward: () => app.router.forward(),
    undo: () => app.undo.run(),
  };
}
