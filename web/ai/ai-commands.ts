// The AI command family, registered together by whichever surface needs it first.
import type { CommandFamily } from '../commands/definitions';
import { aiCommandIds } from './ai-command-parts';
import { aiSavePlanCommand } from './ai-save-plan';
import { aiAddSubtasksCommand, aiApplyPriorityCommand } from './ai-task-commands';

export { aiCommandIds } from './ai-command-parts';

export const aiCommands: CommandFamily = Object.freeze({
  [aiCommandIds.addSubtasks]: aiAddSubtasksCommand,
  [aiCommandIds.applyPriority]: aiApplyPriorityCommand,
  [aiCommandIds.savePlan]: aiSavePlanCommand,
});

type Registering = { has?(id: string): boolean; register(family: CommandFamily): void };

/** Registers the family unless one of its commands already is. */
export function ensureAiCommands(commands: Registering, id: string = aiCommandIds.savePlan): void {
  if (commands.has?.(id)) return;
  commands.register(aiCommands);
}
