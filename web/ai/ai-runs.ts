// Running the AI writes from a window: the view-only state is read at the
// moment the user accepts, so a list that became view-only refuses the write
// with the command's own failure toast.
import type { CommandFamily } from '../commands/definitions';
import type { WorkspaceModel } from '../commands/read-model/workspace-model';
import type { RunOptions, RunOutcome } from '../commands/run-types';
import { aiCommandIds, ensureAiCommands } from './ai-commands';
import { aiTaskWritable, type AiPlanNames } from './ai-context';
import type { SavePlanInput } from './ai-save-plan';

export type AiRunApp = {
  readonly readModel: { get(): WorkspaceModel };
  readonly commands: {
    has(id: string): boolean;
    register(family: CommandFamily): void;
    run(id: string, args: unknown, options?: RunOptions): Promise<RunOutcome>;
  };
};

export function runAiAddSubtasks(app: AiRunApp, input: { parentId: string; titles: readonly string[] }): Promise<RunOutcome> {
  ensureAiCommands(app.commands, aiCommandIds.addSubtasks);
  const readOnly = !aiTaskWritable(app.readModel.get(), input.parentId);
  return app.commands.run(aiCommandIds.addSubtasks, { ...input, readOnly });
}

export function runAiApplyPriority(
  app: AiRunApp, input: { taskId: string; importance: string; urgency: string; label: string },
): Promise<RunOutcome> {
  ensureAiCommands(app.commands, aiCommandIds.applyPriority);
  const readOnly = !aiTaskWritable(app.readModel.get(), input.taskId);
  return app.commands.run(aiCommandIds.applyPriority, { ...input, readOnly });
}

/** Whether every existing list and project the plan names is still one a plan may write into. */
export function savePlanNamesHold(input: SavePlanInput, names: AiPlanNames): boolean {
  const lists = new Set(names.lists.map((l) => l.id));
  const projects = new Set(names.projects.map((p) => p.id));
  return input.lists.every((l) => (l.existingId === null || lists.has(l.existingId)) && (l.projectId === null || projects.has(l.projectId)));
}
