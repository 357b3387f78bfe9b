// The closing rule with fake timers: at once with nothing kept, else after the
// closing flush or 2000 ms, whichever comes first; never after the panel left.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutosave } from './autosave';
import { closingTasks } from './closing-tasks';
import { createCloser } from './closing-rule';

const clock = { setTimeout: (run: () => void, ms: number) => setTimeout(run, ms), clearTimeout: (h: unknown) => clearTimeout(h as ReturnType<typeof setTimeout>) };

function setup() {
  const app = {};
  const settle: ((ok: boolean) => void)[] = [];
  const model = createAutosave({ clock, offline: () => false, write: () => new Promise<boolean>((resolve) => settle.push(resolve)) });
  const onClose = vi.fn();
  const closer = createCloser({ app, taskId: 't', model, clock, onClose });
  return { app, model, closer, onClose, settle };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('closing the editor', () => {
  it('closes at once when nothing is kept', () => {
    const h = setup();
    h.closer.request();
    expect(h.onClose).toHaveBeenCalledTimes(1);
  });

  it('waits for the pending write, keeping the task among the closing ones meanwhile', async () => {
    const h = setup();
    h.model.type('title', 'New');
    h.closer.request();
    h.closer.request();
    expect(h.onClose).not.toHaveBeenCalled();
    expect(closingTasks(h.app).has('t')).toBe(true);
    h.settle[0]?.(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.onClose).toHaveBeenCalledTimes(1);
    expect(closingTasks(h.app).has('t')).toBe(false);
  });

  it('gives up waiting after 2000 ms', async () => {
    const h = setup();
    h.model.type('notes', 'slow');
    h.closer.request();
    await vi.advanceTimersByTimeAsync(1999);
    expect(h.onClose).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(h.onClose).toHaveBeenCalledTimes(1);
  });

  it('never closes once the panel went away first', async () => {
    const h = setup();
    h.model.type('notes', 'x');
    h.closer.request();
    h.closer.cancel();
    h.settle[0]?.(true);
    await vi.advanceTimersByTimeAsync(3000);
    expect(h.onClose).not.toHaveBeenCalled();
    expect(closingTasks(h.app).has('t')).toBe(false);
  });
});
