// The closing rule of an editor: close at once when nothing is kept, else wait
// for the closing flush at most two seconds, keeping failure toasts meanwhile.
import type { Autosave } from './autosave';
import type { AutosaveClock } from './autosave';
import { closingTasks } from './closing-tasks';

export const CLOSE_WAIT_MS = 2000;

export type Closer = { readonly request: () => void; readonly cancel: () => void };

export function createCloser(o: { app: object; taskId: string; model: Autosave; clock: AutosaveClock; onClose: () => void }): Closer {
  let underWay = false;
  let timer: unknown = null;
  let finished = false;
  const closing = closingTasks(o.app);
  const disarm = () => {
    if (timer !== null) o.clock.clearTimeout(timer);
    timer = null;
    closing.delete(o.taskId);
  };
  return {
    request() {
      if (underWay) return;
      underWay = true;
      const begun = o.model.beginClose();
      if (Object.keys(o.model.getSnapshot().kept).length === 0) return o.onClose();
      closing.add(o.taskId);
      const finish = () => {
        if (finished) return;
        finished = true;
        disarm();
        void o.model.flush();
        o.onClose();
      };
      timer = o.clock.setTimeout(finish, CLOSE_WAIT_MS);
      void begun.then(finish, finish);
    },
    // The panel went away first: nothing more may close whatever shows next.
    cancel() {
      finished = true;
      disarm();
    },
  };
}
