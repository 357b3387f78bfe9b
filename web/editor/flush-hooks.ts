// Where an open editor's unsaved values are flushed: before the session locks,
// before its task window closes, on the quit flush, when the page is hidden,
// and once more, written ahead into the journal, when the editor goes away.
import type { AppContainer } from '../app/app';
import { flushKeptEdits } from '../commands/flush';

export type SaveHooks = {
  readonly flush: () => Promise<void>;
  readonly retry: () => Promise<void>;
  /** Kept values whose write failed or never ran. */
  readonly unsaved: () => Readonly<Record<string, unknown>>;
};

/** What a task window lends its editor: its close waits for this flush. */
export type WindowFlush = (flush: () => Promise<void>, snapshot: () => unknown, retry: () => Promise<void>) => () => void;

export type FlushRegistration = {
  /** Drops the lock, window and visibility hooks at once. */
  readonly release: () => void;
  /**
   * The last checkpoint: `close` runs first and settles every write in flight,
   * so only what failed or never ran is written ahead; then the quit hook goes.
   */
  readonly last: (close: () => Promise<void>) => Promise<void>;
};

export type FlushApp = Pick<AppContainer, 'commands' | 'feedback' | 'services' | 'session'>;

type LockHook = { beforeLock?: (run: () => Promise<void>) => () => void };

function onHidden(run: () => void): () => void {
  if (typeof document === 'undefined') return () => {};
  const listener = () => {
    if (document.visibilityState === 'hidden') run();
  };
  document.addEventListener('visibilitychange', listener);
  return () => document.removeEventListener('visibilitychange', listener);
}

export function registerFlushes(app: FlushApp, taskId: string, hooks: SaveHooks, windowFlush?: WindowFlush): FlushRegistration {
  const { journal } = app.commands;
  const quitFlusher = flushKeptEdits({
    taskId,
    flush: hooks.flush,
    snapshot: () => ({ kept: hooks.unsaved() }),
    entries: () => journal.entries(),
    checkpoint: (write) => journal.writeAhead(write),
  });
  const stopQuit = app.services.quitFlushes.register(quitFlusher);
  // The session lock service brings this hook when it lands; until then nothing locks.
  const lock = (app.session as LockHook).beforeLock;
  const offs = [
    lock ? lock(hooks.flush) : () => {},
    windowFlush ? windowFlush(hooks.flush, () => hooks.unsaved(), hooks.retry) : () => {},
    onHidden(() => void hooks.flush()),
  ];
  return {
    release: () => offs.splice(0).forEach((off) => off()),
    async last(close) {
      try {
        await close();
        await quitFlusher();
      } catch {
        app.feedback.error({ key: 'admin.err.generic', group: 'quit' });
      } finally {
        stopQuit();
      }
    },
  };
}
