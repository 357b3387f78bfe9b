// A secondary window's boot phases and its page URL.
import { describe, expect, it, vi } from 'vitest';
import { createWindowBoot, parseWindowUrl } from './window-boot';

function boot(over: Partial<Parameters<typeof createWindowBoot>[0]> = {}, waitForMain = false) {
  const log = vi.fn();
  let loaded = false;
  const controller = createWindowBoot({
    loadReadModel: async () => void (loaded = true),
    loaded: () => loaded,
    focusMain: vi.fn(async () => undefined),
    reloadPage: vi.fn(),
    log,
    ...over,
  }, { waitForMain });
  return { controller, log };
}

describe('createWindowBoot', () => {
  it('goes from splash to ready once the data loaded, starting once', async () => {
    const load = vi.fn(async () => undefined);
    const { controller } = boot({ loadReadModel: load, loaded: () => true });
    const seen: string[] = [];
    controller.subscribe(() => seen.push(controller.phase()));
    expect(controller.phase()).toBe('splash');
    expect(controller.start()).toBe(controller.start());
    await controller.start();
    expect(seen).toEqual(['ready']);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Partial<Parameters<typeof createWindowBoot>[0]>]>([
    ['a load that throws', { loadReadModel: (): Promise<unknown> => Promise.reject(new Error('db')) }],
    ['a load that settles without data', { loadReadModel: async (): Promise<unknown> => undefined, loaded: () => false }],
  ])('crashes on %s and logs it', async (_, over) => {
    const { controller, log } = boot(over);
    await controller.start();
    expect(controller.phase()).toBe('crashed');
    expect(log).toHaveBeenCalledWith('[window] the window could not load its data', expect.anything());
  });

  it('waits for the main window when asked, and a crash wins over a later load', async () => {
    let ready: () => void = () => {};
    const { controller, log } = boot({ onAppReady: (listener) => ((ready = listener), () => {}) }, true);
    const started = controller.start();
    await Promise.resolve();
    expect(controller.phase()).toBe('splash');
    ready();
    await started;
    expect(controller.phase()).toBe('ready');
    controller.crash(new Error('render'));
    expect(controller.phase()).toBe('crashed');
    expect(log).toHaveBeenCalledWith('[window] an uncaught error stopped this window', expect.any(Error));
  });
});

describe('parseWindowUrl', () => {
  it.each([
    ['index.html?win=sticky&list=l1', { role: 'sticky', instance: 'l1' }],
    ['index.html?win=task&id=t1#x', { role: 'task', instance: 't1' }],
    ['index.html?win=stickySmart&id=', { role: 'stickySmart', instance: null }],
    ['index.html?win=compact&id=t1', { role: 'compact', instance: null }],
    ['index.html', { role: 'main', instance: null }],
  ])('%s', (url, expected) => {
    expect(parseWindowUrl(url)).toEqual(expected);
  });
});
