// The sticky list window's state: the list's header as last known, the
// outline with the tasks completed here lingering for a moment, and its writes.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { ensureStickyCommands, stickyCommandIds } from '../../commands/families/sticky';
import type { ShareRole } from '../../core/access/share-index';
import { K } from '../../core/k';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { listHeaderModel } from '../../views/list/list-header';
import { ensureTaskCommands } from '../../views/tasks/view-actions';

export type Known = { readonly title: string; readonly slot: string | null; readonly role: ShareRole };

const compareTitles = (a: string, b: string): number => a.localeCompare(b);

export function useStickyNote(app: AppContainer, listId: string) {
  const rm = useReadModelState(app);
  const [lingering, setLingering] = useState<ReadonlySet<string>>(new Set());
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    ensureTaskCommands(app);
    ensureStickyCommands(app);
    if (!rm.loaded) void app.readModel.load().catch(() => app.feedback.error({ key: 'admin.err.generic' }));
    const own = timers.current;
    return () => own.forEach(clearTimeout);
  }, [app]); // once per window: the loaded flag is read at mount
  const header = useMemo(
    () => listHeaderModel({ model: rm.model, listId, now: app.platform.clock.now(), collapsed, lingering, scope: null, compareTitles }),
    [app, rm.model, listId, collapsed, lingering],
  );
  const known = useRef<Known>({ title: '', slot: null, role: 'owner' });
  if (header.kind !== 'missing') known.current = { title: header.title, slot: header.slot, role: header.role };
  // The note draws the list body, which takes the whole outline with its row order.
  const tree = header.kind === 'list' ? header.tree : null;
  const later = (ms: number, run: () => void) => {
    const handle = setTimeout(() => {
      timers.current.delete(handle);
      run();
    }, ms);
    timers.current.add(handle);
  };
  const readOnly = header.kind === 'list' && header.role === 'viewer';
  const run = (id: string, args: unknown) => app.commands.run(id, args);
  return {
    loaded: rm.loaded,
    header,
    known: known.current,
    tree,
    readOnly,
    later,
    toggleCollapsed: (id: string) => setCollapsed((s) => toggled(s, id)),
    async toggleDone(taskId: string) {
      const task = rm.model.access.rows.get(taskId)?.task;
      if (!task || readOnly) return;
      const status = task.status === 'done' ? 'todo' : 'done';
      // Held before the write lands, so that the row never leaves and comes back; a failure lets it go.
      const linger = status === 'done' && task.recurrence === null;
      if (linger) setLingering((s) => new Set([...s, taskId]));
      const outcome = await run(stickyCommandIds.setStatus, { taskId, status });
      if (!linger) return;
      if (!outcome.ok) return setLingering((s) => without(s, taskId));
      later(K.toastUndoMs, () => setLingering((s) => without(s, taskId)));
    },
    move: (taskId: string, direction: 'up' | 'down') => run(stickyCommandIds.reorder, { taskId, listId, direction }),
    nest: (taskId: string, how: 'in' | 'out') => run(how === 'in' ? stickyCommandIds.indent : stickyCommandIds.outdent, { taskId, listId }),
    add: (text: string, literal: readonly string[] = []) => run(stickyCommandIds.add, { listId, text, literal }),
    colour: (slot: string | null) => run(stickyCommandIds.colour, { listId, slot, access: known.current.role }),
  };
}

function without(set: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(set);
  next.delete(id);
  return next;
}

function toggled(set: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(set);
  if (!next.delete(id)) next.add(id);
  return next;
}
