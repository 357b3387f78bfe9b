// Locking a list or project behind the PIN from the workspace: the lock row
// is written, then the whole session locks so the item hides at once.
import { ensureD031Commands } from '../../commands/families/workspace-family';
import type { CommandFamily } from '../../commands/definitions';
import type { FeedbackStore } from '../../commands/feedback-store';
import type { RunOptions, RunOutcome } from '../../commands/run-types';
import type { DataSnapshot } from '../../commands/snapshot';
import { isLive } from '../../core/tasks/live';

export type LockOutcome = 'need-pin' | 'locked' | 'failed';

/** The window's lock session as locking uses it; a session without a PIN need not lock. */
export type LockSession = {
  get(): { readonly hasPin: boolean };
  lockNow?(): Promise<void>;
};

/** The part of a window's app object that locking uses. */
export type WorkspaceLockApp = {
  readonly session: LockSession;
  readonly data: { load(): Promise<void>; snapshot(): DataSnapshot };
  readonly commands: {
    has(id: string): boolean;
    register(family: CommandFamily): () => void;
    run(id: string, args: unknown, options?: RunOptions): Promise<RunOutcome>;
  };
  readonly feedback: Pick<FeedbackStore, 'toast'>;
};

function itemOf(snapshot: DataSnapshot, id: string): { kind: 'list' | 'project'; name: string } | null {
  const list = snapshot.lists.find((l) => l.id === id && isLive(l));
  if (list) return { kind: 'list', name: list.title };
  const project = snapshot.projects.find((p) => p.id === id && isLive(p));
  return project ? { kind: 'project', name: project.name } : null;
}

/** Locks the list or project: "need-pin" without a PIN to unlock with, else "locked" or "failed". */
export async function lockWorkspaceItem(app: WorkspaceLockApp, id: string): Promise<LockOutcome> {
  const { session } = app;
  if (!session.get().hasPin) return 'need-pin';
  const warn = (): LockOutcome => {
    app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
    return 'failed';
  };
  try {
    await app.data.load();
    const item = itemOf(app.data.snapshot(), id);
    if (item === null) return 'failed';
    ensureD031Commands(app.commands, session);
    // The runner's own error toast is replaced by the warning below.
    const outcome = await app.commands.run('workspace.lock', { id }, { silent: true });
    if (!outcome.ok) return warn();
    if (session.lockNow) await session.lockNow();
    app.feedback.toast({
      key: item.kind === 'list' ? 'toast.listLocked' : 'toast.projectLocked',
      params: { name: item.name },
      tone: 'info',
      icon: 'sec.lock',
    });
    return 'locked';
  } catch {
    return warn();
  }
}
