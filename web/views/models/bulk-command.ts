// Runs one bulk action over the selection: the rows the user may change
// go to the command, the read-only ones stay selected with an error.
import { canWrite } from '../../core/access/access';
import type { BulkSelectionApp, SelectionState } from './bulk-selection-app';
import { rowsById } from './view-index';

export type BulkAction = 'done' | 'reopen' | 'tags' | 'move' | 'delete';

type Outcome = { readonly ok: true } | { readonly ok: false; readonly toastId?: string | null };

/** What a bulk run needs of the window beyond the selection moves. */
export type BulkCommandApp = Omit<BulkSelectionApp, 'ui'> & {
  readonly ui: {
    getState(): SelectionState;
    setState(patch: Partial<SelectionState> & { overlay?: null }): void;
  };
  readonly commands: { run(id: string, args: unknown, opts?: { painted?: () => Promise<void> }): Promise<Outcome> };
  /** Resolves once the painted selection change is on screen: the batch commits after it. */
  readonly painted?: () => Promise<void>;
  /** Loads the data and registers the bulk and workspace families; a delete also gets the running timer with the device id. */
  prepareBulk(action: BulkAction): Promise<{ readonly timer?: { readonly state: unknown; readonly deviceId: string } | null }>;
  readonly feedback: {
    error(toast: { key: string; group: string; retry?: () => void }): string;
    dismiss(id: string): void;
  };
  /** The timer service re-reads its state after a delete may have stopped it. */
  reloadTimer(): void;
};

const commandIds: Readonly<Record<BulkAction, string>> = {
  done: 'bulk.status', reopen: 'bulk.status', tags: 'bulk.tags', move: 'task.move', delete: 'bulk.delete',
};

export async function runBulkCommand(app: BulkCommandApp, action: BulkAction, args: Readonly<Record<string, unknown>> = {}): Promise<boolean> {
  const { selection } = app.ui.getState();
  if (selection.size === 0) return false;
  const rows = rowsById(app.readModel.get());
  const writable: string[] = [];
  const refused: string[] = [];
  for (const id of selection) {
    const row = rows.get(id);
    if (row !== undefined) (canWrite(row.access).ok ? writable : refused).push(id);
  }
  const fail = (keep: readonly string[], retry: boolean) => {
    app.ui.setState({ selection: new Set(keep), selectMode: true });
    app.feedback.error({
      key: 'admin.err.generic',
      group: `bulk:${action}`,
      ...(retry ? { retry: () => void runBulkCommand(app, action, args) } : {}),
    });
  };
  if (writable.length === 0) {
    fail(refused, false);
    return false;
  }
  try {
    const { timer } = await app.prepareBulk(action);
    const extra = action === 'delete' ? { timer: timer ?? null } : action === 'done' || action === 'reopen' ? { status: action === 'reopen' ? 'todo' : 'done' } : {};
    const input = { ...args, ...extra, taskIds: writable };
    const outcome = await (app.painted ? app.commands.run(commandIds[action], input, { painted: app.painted }) : app.commands.run(commandIds[action], input));
    if (!outcome.ok) {
      if (outcome.toastId) app.feedback.dismiss(outcome.toastId);
      fail([...refused, ...writable], true);
      return false;
    }
  } catch {
    fail([...refused, ...writable], true);
    return false;
  }
  if (action === 'delete') app.reloadTimer();
  app.ui.setState({ overlay: null, selection: new Set(refused), selectMode: refused.length > 0 });
  if (refused.length > 0) fail(refused, false);
  return refused.length === 0;
}
