import { describe, expect, it, vi } from 'vitest';
import { mountLater } from './mount-later';

describe('mountLater', () => {
  it.each([
    ['unmounted after the code arrived', false, { started: 1, stopped: 1 }],
    ['unmounted before the code arrived', true, { started: 0, stopped: 0 }],
  ])('%s', async (_label, early, expected) => {
    const counts = { started: 0, stopped: 0 };
    let arrive: (start: () => () => void) => void = () => {};
    const stop = mountLater(() => new Promise((resolve) => (arrive = resolve)));
    if (early) stop();
    arrive(() => {
      counts.started += 1;
      return () => void (counts.stopped += 1);
    });
    // A macrotask runs after every promise callback the arrival queued.
    await new Promise((settle) => setTimeout(settle, 0));
    if (!early) stop();
    expect(counts).toEqual(expected);
  });

  it('reports a part whose code failed to load, and its stop does nothing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const stop = mountLater(() => Promise.reject(new Error('gone')));
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('[shell] a window part failed to load', expect.any(Error)));
    expect(() => stop()).not.toThrow();
    error.mockRestore();
  });
});
