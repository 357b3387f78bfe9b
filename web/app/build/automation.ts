// What end-to-end runs drive a booted window through. Only the "e2e" build
// reaches this module: the page entry (web/shell/main.ts) calls it behind the
// build identity, so the release bundle carries neither the hook nor what it
// exposes.
import { NAV_COMMANDS, workspaceCommandsFor, type PinSession } from '../../commands/families/workspace-family';
import { SUBTASK_COMMANDS, TASK_COMMANDS } from '../../commands/families/task-family';
import { VIEW_COMMANDS } from '../../commands/families/view-commands';
import { TASK_EDIT_COMMANDS } from '../../commands/task-edit';
import { parseQuickAdd } from '../../core/quick-add';

export const AUTOMATION_GLOBAL = '__NIVORA_AUTOMATION__';

type Booted = { readonly app: { readonly session?: PinSession }; readonly platform: { readonly label: string }; readonly role: string };

/** Puts the window's app object and the command families a test registers on `target`, frozen. */
export function exposeForAutomation(target: object, booted: Booted): void {
  Object.defineProperty(target, AUTOMATION_GLOBAL, {
    value: Object.freeze({
      app: booted.app,
      label: booted.platform.label,
      role: booted.role,
      // Locking follows the window's own PIN state, as the workspace registers it.
      families: Object.freeze({ task: TASK_COMMANDS, subtask: SUBTASK_COMMANDS, workspace: workspaceCommandsFor(booted.app.session), nav: NAV_COMMANDS, view: VIEW_COMMANDS, edit: TASK_EDIT_COMMANDS }),
      parseQuickAdd,
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
}
