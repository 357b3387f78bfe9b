// The next-steps card's flags: ticked by the commands that do them, hidden
// and shown again. A write that does not stick reloads the key from storage.
import type { AppMembers } from '../members/app-members';
import type { CommandResult } from '../../commands/definitions';

export const nextStepFlags = ['task', 'list', 'project', 'import', 'tour'] as const;
export type NextStepFlag = (typeof nextStepFlags)[number];

type StepsApp = Pick<AppMembers, 'settings' | 'feedback' | 'ui' | 'router'>;

function writeOrReload(app: StepsApp, key: 'onb.nextSteps' | 'onb.nextStepsHidden', value: unknown): boolean {
  try {
    const result = app.settings.prefs.set(key, value);
    if (result.ok && result.persisted) return true;
  } catch {
    /* reported below, like a refused write */
  }
  app.settings.prefs.reload([key]);
  app.feedback.error({ key: 'admin.err.generic' });
  return false;
}

export const nextStepsOf = (prefs: Readonly<Record<string, unknown>>): Readonly<Record<NextStepFlag, boolean>> => {
  const raw = (prefs['onb.nextSteps'] ?? {}) as Record<string, unknown>;
  return Object.fromEntries(nextStepFlags.map((f) => [f, raw[f] === true])) as Record<NextStepFlag, boolean>;
};

export function tickNextStep(app: StepsApp, flag: NextStepFlag): void {
  const steps = nextStepsOf(app.settings.get());
  if (steps[flag]) return;
  writeOrReload(app, 'onb.nextSteps', { ...steps, [flag]: true });
}

export const hideNextSteps = (app: StepsApp): void => void writeOrReload(app, 'onb.nextStepsHidden', true);

export function showNextSteps(app: StepsApp): void {
  if (!writeOrReload(app, 'onb.nextStepsHidden', false)) return;
  app.ui.patch({ overlay: null, onb: { view: 'workspace' } });
  app.router.navigate({ view: 'workspace', list: 'all' });
}

/** The flag a successful command ticks, if any. */
export function flagOfCommand(id: string, result: Pick<CommandResult, 'writes'>): NextStepFlag | null {
  if (id === 'list.create') return 'list';
  if (id === 'project.create') return 'project';
  if (id === 'createTaskFromQuickAdd' || result.writes.some((w) => w.kind === 'task.insert')) return 'task';
  return null;
}

/** Ticks the next steps as their commands succeed; answers the unsubscribe. */
export function trackNextSteps(app: StepsApp & Pick<AppMembers, 'commands'>): () => void {
  return app.commands.onSucceeded((id, _args, result) => {
    const flag = flagOfCommand(id, result);
    if (flag) tickNextStep(app, flag);
  });
}
