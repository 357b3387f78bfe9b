// The command runner of one window: a command's result is painted at once,
// its typed values are written ahead, its writes commit one batch at a time,
// and a failure keeps what the user typed, offers a retry and retries quietly.
// The parts live in ./runner; this composes them into the window's two faces.
import type { CommandFamily } from './definitions';
import type { SucceededListener } from './run-types';
import { runCommand } from './runner/run-command';
import { createRuntimeContext, type RuntimeContext, type RuntimeOptions } from './runner/runtime-context';
import { undoLast } from './runner/undo-command';
import { fullScope } from './snapshot';

/** Settles once every queued commit has and the journal holds nothing; throws while typed text is still uncommitted. */
async function flushAll(rt: RuntimeContext): Promise<void> {
  let count = 0;
  for (;;) {
    const tail = rt.commits.tail;
    await tail;
    count = await rt.journal.count();
    if (rt.commits.tail === tail) break;
  }
  if (rt.model.typedCount() > 0 || count > 0) throw new Error('pending typed text has not committed');
}

export function createCommandRuntime(options: RuntimeOptions) {
  const rt = createRuntimeContext(options);
  rt.run = (id, args, opts) => runCommand(rt, id, args, opts);
  rt.undo = () => undoLast(rt);
  const { model, journal, undoSlot, feedback, registry, listeners } = rt;

  const commands = {
    run: rt.run,
    undo: rt.undo,
    flush: () => flushAll(rt),
    register: (family: CommandFamily) => registry.register(family),
    has: (id: string) => registry.has(id),
    onSucceeded(listener: SucceededListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    journal,
    dispose(): void {
      model.dispose();
      journal.dispose();
      undoSlot.dispose();
      feedback.dispose();
      rt.watch.dispose();
      registry.clear();
      rt.undoToasts.clear();
    },
  };

  const data = {
    store: model.store,
    readBase: model.readBase,
    snapshot: model.snapshot,
    load: model.load,
    reload: () => model.reload(fullScope),
    refresh: model.refresh,
  };

  return { commands, data, feedback, undoSlot };
}

export type CommandRuntime = ReturnType<typeof createCommandRuntime>;
