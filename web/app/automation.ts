// What end-to-end runs drive a booted window through. Only the "e2e" build
// reaches this module: the page entry (web/shell/main.ts) calls it behind the
// build identity, so the release bundle carries neither the hook nor what it
// exposes.
import { D031_COMMAND_DEFS } from '../commands/families/workspace-family';
import { TASK_COMMANDS } from '../commands/families/task-family';
import { VIEW_COMMANDS } from '../commands/families/view-commands';
import { parseQuickAdd } from '../core/quick-add';

export const AUTOMATION_GLOBAL = '__NIVORA_AUTOMATION__';

type Booted = { readonly app: unknown; readonly platform: { readonly label: string }; readonly role: string };

/** Puts the window's app object and the command families a test registers on `target`, frozen. */
export function exposeForAutomation(target: object, booted: Booted): void {
  Object.defineProperty(target, AUTOMATION_GLOBAL, {
    value: Object.freeze({
      app: booted.app,
      label: booted.platform.label,
      role: booted.role,
      families: Object.freeze({ task: TASK_COMMANDS, workspace: D031_COMMAND_DEFS, view: VIEW_COMMANDS }),
      parseQuickAdd,
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
}
