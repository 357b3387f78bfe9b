// The bulk run bound to a window's app object: the selection in its UI
// store, the view preferences of the list, and the families it runs.
import type { AppContainer } from '../../app/app';
import { readD031DeleteTimer } from '../../app/data/delete-readers';
import { ensureBulkCommands } from '../../commands/families/bulk';
import { ensureD031Commands } from '../../commands/families/workspace-family';
import type { BulkCommandApp } from './bulk-command';
import { readListViewPrefs } from './read-queries';

export type BulkHooks = {
  /** The work timer re-reads its state after a delete that may have stopped it. */
  readonly reloadTimer?: () => void;
};

// A hidden window may get no frames: the wait ends after this long anyway.
const FRAME_WAIT_MS = 100;

/** Resolves after the next frame has been drawn, or after `FRAME_WAIT_MS`. */
function afterNextFrame(): Promise<void> {
  return new Promise((done) => {
    const timer = setTimeout(done, FRAME_WAIT_MS);
    requestAnimationFrame(() => setTimeout(() => {
      clearTimeout(timer);
      done();
    }, 0));
  });
}

export function bulkCommandApp(app: AppContainer, hooks: BulkHooks = {}): BulkCommandApp {
  return {
    readModel: app.readModel,
    ui: {
      getState() {
        const { selectMode, selection } = app.ui.get();
        return { route: app.router.current, selectMode, selection };
      },
      setState({ selection, selectMode, overlay }) {
        app.ui.patch({
          ...(selection !== undefined ? { selection } : {}),
          ...(selectMode !== undefined ? { selectMode } : {}),
          ...(overlay !== undefined ? { overlay } : {}),
        });
      },
    },
    hidesDone: (listId) => readListViewPrefs(app.platform.storage, app.source.id, listId).hideDone,
    commands: app.commands,
    painted: afterNextFrame,
    async prepareBulk(action) {
      await app.data.load();
      ensureBulkCommands(app.commands);
      ensureD031Commands(app.commands, app.session);
      return action === 'delete' ? { timer: await readD031DeleteTimer(app, null) } : {};
    },
    feedback: app.feedback,
    reloadTimer: hooks.reloadTimer ?? (() => {}),
  };
}
