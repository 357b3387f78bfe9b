// The commands of the sticky and compact windows: thin checks over the shared
// outline, status and creation operations, with their own messages.
import { z } from 'zod';
import { canWrite } from '../../core/access/access';
import { roleOfList, type ShareRole } from '../../core/access/share-index';
import { parseQuickAdd } from '../../core/quick-add';
import { CommandRefusedError, emptyResult, type CommandFamily, type CommandResult } from '../definitions';
import type { WorkspaceModel } from '../read-model/workspace-model';
import { ensureFamily } from '../runtime-of';
import type { DataSnapshot } from '../snapshot';
import { listColours } from './colours';
import { createTaskFromParse } from './create';
import { define, taskTitle } from './define';
import { dropTaskInOutline, indentTask, moveTaskUpDown, outdentTask } from './outline';
import { liveListOf } from './shared';
import { setTaskStatus } from './status';

export const stickyCommandIds = Object.freeze({
  add: 'sticky.add',
  setStatus: 'sticky.setStatus',
  reorder: 'sticky.reorder',
  indent: 'sticky.indent',
  outdent: 'sticky.outdent',
  drop: 'sticky.drop',
  colour: 'sticky.colour',
} as const);

/** The user's role as the read model knows it; callers' own claims only narrow it. */
export type StickyAccess = {
  readonly listRole: (listId: string) => ShareRole;
  readonly taskRole: (taskId: string) => ShareRole;
};

const id = z.string().min(1);
const role = z.enum(['owner', 'editor', 'viewer']);
const args = {
  add: z.object({ listId: id, text: z.string(), literal: z.array(z.string()) }),
  setStatus: z.object({ taskId: id, status: z.enum(['todo', 'done']) }),
  reorder: z.object({ taskId: id, listId: id, direction: z.enum(['up', 'down']) }),
  outline: z.object({ taskId: id, listId: id }),
  drop: z.object({ taskId: id, listId: id, targetId: id.nullable(), zone: z.enum(['before', 'after', 'into', 'root']) }),
  colour: z.object({ listId: id, slot: z.enum(listColours).nullable(), access: role }),
};

const readOnly = new CommandRefusedError('readOnly', 'save.readOnlyNow');

function refuseViewer(r: ShareRole): void {
  if (!canWrite(r).ok) throw readOnly;
}

// The outline moves stay undoable through the runner's undo, without a toast.
const silentUndo = (result: CommandResult): CommandResult =>
  result.undo === undefined ? result : { ...result, undo: { ...result.undo, labelKey: null } };

const addFailed = (a: { text: string } | null) => {
  if (a === null) return { key: 'win.addFailed', params: { title: '' } };
  const title = parseQuickAdd(a.text, { now: new Date(0).toISOString() }).title.trim();
  return { key: 'win.addFailed', params: { title: title === '' ? a.text : title } };
};

const savedTitle = (a: { taskId: string } | null, s: DataSnapshot) => ({ key: 'toast.saveFailed', params: { title: a === null ? '' : taskTitle(s, a.taskId) } });
const invalidDescendant = () => ({ key: 'dnd.invalidDescendant' });

export function stickyCommandsFor(access: StickyAccess): CommandFamily {
  const outlineMove = (cmd: string, run: typeof indentTask, error: typeof savedTitle | typeof invalidDescendant) =>
    define(cmd, args.outline, {
      run: (s, a, now, ids) => (refuseViewer(access.taskRole(a.taskId)), silentUndo(run(s, a, now, ids))),
      error,
    });
  return Object.freeze({
    [stickyCommandIds.add]: define(stickyCommandIds.add, args.add, {
      run(s, a, now, ids) {
        refuseViewer(access.listRole(a.listId));
        const parse = parseQuickAdd(a.text, { now, literal: a.literal });
        return createTaskFromParse(s, { parse, listId: a.listId }, now, ids);
      },
      error: addFailed,
      toast: () => null,
    }),
    [stickyCommandIds.setStatus]: define(stickyCommandIds.setStatus, args.setStatus, {
      run: (s, a, now, ids) => (refuseViewer(access.taskRole(a.taskId)), setTaskStatus(s, a.taskId, a.status, now, ids)),
      error: savedTitle,
    }),
    [stickyCommandIds.reorder]: define(stickyCommandIds.reorder, args.reorder, {
      run: (s, a, now, ids) => (refuseViewer(access.taskRole(a.taskId)), silentUndo(moveTaskUpDown(s, a, now, ids))),
      error: savedTitle,
    }),
    [stickyCommandIds.indent]: outlineMove(stickyCommandIds.indent, indentTask, invalidDescendant),
    [stickyCommandIds.outdent]: outlineMove(stickyCommandIds.outdent, outdentTask, savedTitle),
    [stickyCommandIds.drop]: define(stickyCommandIds.drop, args.drop, {
      run: (s, a, now, ids) => (refuseViewer(access.taskRole(a.taskId)), silentUndo(dropTaskInOutline(s, a, now, ids))),
      error: invalidDescendant,
    }),
    [stickyCommandIds.colour]: define(stickyCommandIds.colour, args.colour, {
      run(s, a) {
        if (!canWrite(a.access).ok) throw new Error(`${stickyCommandIds.colour}: read only`);
        refuseViewer(access.listRole(a.listId));
        const list = liveListOf(s.lists, a.listId);
        if (!list) throw new CommandRefusedError('list.notFound');
        if ((list.color ?? null) === a.slot) return emptyResult;
        return { patches: [], writes: [{ kind: 'list.update', id: a.listId, patch: { color: a.slot } }], events: [] };
      },
      error: (a) => (a !== null && !canWrite(a.access).ok ? { key: 'save.readOnlyNow' } : { key: 'win.colourFailed' }),
    }),
  });
}

/** Roles from the read model as it is when a command runs; an unknown task is left to the operation to refuse. */
export function stickyAccessOf(model: () => WorkspaceModel): StickyAccess {
  return {
    listRole: (listId) => roleOfList(listId, model().access.shares),
    taskRole: (taskId) => model().access.rows.get(taskId)?.access ?? 'owner',
  };
}

type StickyRunner = { readonly commands: Parameters<typeof ensureFamily>[0]; readonly readModel: { get(): WorkspaceModel } };

/** Registers the sticky commands on a window's runner unless they are there. */
export function ensureStickyCommands(app: StickyRunner): void {
  if (app.commands.has(stickyCommandIds.add)) return;
  ensureFamily(app.commands, stickyCommandsFor(stickyAccessOf(() => app.readModel.get())));
}
