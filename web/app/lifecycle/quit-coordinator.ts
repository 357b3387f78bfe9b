// The main window's side of closing and quitting: answers the host's close
// requests, runs the quit machine, replays failed writes and keeps launch at
// login in step with its preference.
import type { FlushBroker } from '../../commands/flush';
import { isViewOnly } from '../../core/errors';
import { ensureFamily } from '../../commands/runtime-of';
import { TASK_EDIT_COMMANDS } from '../../commands/task-edit';
import { TASK_COMMANDS } from '../../commands/families/task-family';
import { createStateStore } from '../../store/state-store';
import { createQuitMachine, type QuitDialogRecord } from './quit-machine';
import type { Feedback, QuitApp } from './quit-app';
import { closeWindow, type CloseContext } from './window-close';

export { CLOSE_NOTICE_KEY } from './window-close';

export type { QuitApp } from './quit-app';

export type QuitStoreState = { readonly dialog: QuitDialogRecord | null; readonly busy: boolean; readonly error: boolean };

/** What replaying the failed writes reads of the main window's app object. */
export type ReplayApp = {
  readonly platform: { readonly journal: QuitApp['platform']['journal'] };
  readonly feedback: Pick<Feedback, 'error'>;
  readonly commands: QuitApp['commands'];
};

/** The store refused the write because its list is now view-only for this account. */
const refusedAsViewOnly = (outcome: unknown): boolean => {
  const o = outcome as { ok?: unknown; error?: unknown } | null;
  return o?.ok === false && isViewOnly(o.error);
};

/**
 * Runs every failed task write again, silently; true once the host journal is empty.
 * A write whose list turned view-only meanwhile is dropped by the store: that is said once.
 */
export async function replayFailedWrites(app: ReplayApp): Promise<boolean> {
  ensureFamily(app.commands, TASK_EDIT_COMMANDS);
  ensureFamily(app.commands, TASK_COMMANDS);
  let viewOnly = false;
  for (const entry of await app.commands.journal.entries()) {
    if (entry.entity !== 'task') continue;
    const outcome = entry.field === 'title'
      ? await app.commands.run('task.edit', { taskId: entry.entityId, field: 'title', value: entry.value }, { silent: true })
      : await app.commands.run('field.patch', { taskId: entry.entityId, patch: { [entry.field]: entry.value }, journal: true }, { silent: true });
    if (refusedAsViewOnly(outcome)) viewOnly = true;
  }
  if (viewOnly) app.feedback.error({ key: 'save.readOnlyNow', group: 'replay' });
  return (await app.platform.journal.count()) === 0;
}

/** The work timer as quitting sees it: idle minutes still to decide on, and banking the running session. */
export type QuitTimer = { idleMinutes(): number; bank(): Promise<boolean> };

export function createQuitCoordinator(app: () => QuitApp, broker: Pick<FlushBroker, 'all'>, timer: QuitTimer | null = null) {
  const store = createStateStore<QuitStoreState>({ dialog: null, busy: false, error: false });
  const patch = (part: Partial<QuitStoreState>) => store.setState({ ...store.getState(), ...part });
  let pendingCounter: () => Promise<number> = async () => 0;
  let disposed = false;
  const stops: (() => void)[] = [];

  function report(error: unknown): void {
    console.error('[quit]', error instanceof Error ? error.message : error);
    patch({ error: true });
    app().feedback.error({ key: 'admin.err.generic', group: 'quit' });
  }
  const retry = () => replayFailedWrites(app());

  const machine = createQuitMachine({
    prepare: async () => {
      if (!(await broker.all())) return false;
      await app().platform.journal.count();
      return true;
    },
    counts: async () => {
      const [pending, failed] = await Promise.all([pendingCounter(), app().platform.journal.count()]);
      return { pending, failed, idleMinutes: timer?.idleMinutes() ?? 0 };
    },
    showMain: () => app().platform.windows.focus('main'),
    dialog: (record) => patch({ dialog: record }),
    // Sync joins later: with nothing to sync the dialog offers "Try again" only.
    sync: async () => (await pendingCounter()) === 0,
    retry,
    bankTimer: () => timer?.bank() ?? Promise.resolve(true),
    flush: () => broker.all(),
    exit: () => app().platform.lifecycle.finishQuit(),
    onBusy: (busy) => patch(busy ? { busy, error: false } : { busy }),
    report,
  });

  const closeContext: CloseContext = { app, broker, retry, report, requestQuit: () => void machine.request() };
  const close = (label: string): Promise<void> => closeWindow(closeContext, label).catch(report);

  return {
    ...machine,
    store,
    close,
    retry,
    setPendingCounter(counter: () => Promise<number>): void {
      pendingCounter = counter;
    },
    cancel(): void {
      machine.cancel();
      if (!store.getState().busy) app().platform.lifecycle.cancelQuit();
    },
    start(): void {
      if (disposed) return;
      const a = app();
      const { lifecycle } = a.platform;
      stops.push(lifecycle.onQuitRequested(({ logout }) => void (logout ? machine.logout() : machine.request())));
      stops.push(lifecycle.onCloseRequested((label) => void close(label)));
      const applyAutostart = () => lifecycle.setAutostart(a.settings.get().autostart === true).catch(report);
      void applyAutostart();
      stops.push(a.settings.prefs.subscribe((_prefs, changed) => {
        if (changed.includes('autostart')) void applyAutostart();
      }));
      void a.commands.journal.entries().then(async (entries) => {
        if (entries.length === 0 || disposed) return;
        await a.data.load();
        await retry();
      }).catch(report);
    },
    dispose(): void {
      disposed = true;
      for (const stop of stops.splice(0)) stop();
      machine.dispose();
    },
  };
}

export type QuitCoordinator = ReturnType<typeof createQuitCoordinator>;
