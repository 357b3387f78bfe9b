import { describe, expect, it, vi } from 'vitest';
import { createDeepLinks, type DeepLinksOptions } from './deep-links';

type Handler = (payload: unknown) => void;

function fakeHost(launch: unknown = { url: null }) {
  const handlers = new Map<string, Set<Handler>>();
  const log = vi.fn();
  const invoke = vi.fn(async (cmd: string) => {
    if (cmd === 'launch_args') {
      if (launch instanceof Error) throw launch;
      return launch;
    }
    throw new Error(`unexpected ${cmd}`);
  });
  const listen = vi.fn((event: string, handler: Handler) => {
    const set = handlers.get(event) ?? new Set<Handler>();
    handlers.set(event, set);
    set.add(handler);
    return () => void set.delete(handler);
  });
  const emit = (event: string, payload: unknown) => {
    for (const handler of [...(handlers.get(event) ?? [])]) handler(payload);
  };
  const count = (event: string) => handlers.get(event)?.size ?? 0;
  const options = (extra: Partial<DeepLinksOptions> = {}): DeepLinksOptions => ({
    invoke, listen, secondInstanceEvent: 'app:second-instance', scheme: 'nivora', log, ...extra,
  });
  return { invoke, listen, emit, count, log, options };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('createDeepLinks', () => {
  it.each([
    ['a launch url', { url: 'nivora://lists/a' }, ['nivora://lists/a']],
    ['no url', { url: null }, []],
    ['an empty url', { url: '' }, []],
    ['an answer that is not an object', ['nivora://lists/a'], []],
  ])('delivers %s from the launch arguments once', async (_name, launch, expected) => {
    const host = fakeHost(launch);
    const links = createDeepLinks(host.options());
    const seen: string[] = [];
    const stop = links.onOpen((url) => seen.push(url));
    links.onOpen(() => {});
    await settle();
    stop();
    links.onOpen(() => {});
    await settle();
    expect(seen).toEqual(expected);
    expect(host.invoke).toHaveBeenCalledTimes(1);
  });

  it('logs a launch query that fails and still hears second starts', async () => {
    const host = fakeHost(new Error('down'));
    const links = createDeepLinks(host.options());
    const seen: string[] = [];
    links.onOpen((url) => seen.push(url));
    await settle();
    host.emit('app:second-instance', { url: 'nivora://today' });
    host.emit('app:second-instance', { url: '' });
    host.emit('app:second-instance', 'nivora://today');
    expect(host.log).toHaveBeenCalledWith('[links] launch args unavailable', expect.any(Error));
    expect(seen).toEqual(['nivora://today']);
  });

  it('holds its subscription only while it has listeners, and a throwing listener spares the others', async () => {
    const host = fakeHost();
    const links = createDeepLinks(host.options());
    const seen: string[] = [];
    const stopA = links.onOpen(() => {
      throw new Error('boom');
    });
    const stopB = links.onOpen((url) => seen.push(url));
    expect(host.count('app:second-instance')).toBe(1);
    host.emit('app:second-instance', { url: 'nivora://a' });
    expect(seen).toEqual(['nivora://a']);
    expect(host.log).toHaveBeenCalledWith('[links] listener failed', expect.any(Error));
    stopA();
    stopB();
    expect(host.count('app:second-instance')).toBe(0);
    links.onOpen((url) => seen.push(url));
    expect(host.count('app:second-instance')).toBe(1);
  });

  it('a failed subscription is tried again by the next listener', async () => {
    const host = fakeHost();
    host.listen.mockImplementationOnce(() => {
      throw new Error('no bridge');
    });
    const links = createDeepLinks(host.options());
    links.onOpen(() => {});
    expect(host.log).toHaveBeenCalledWith('[links] second-instance listener failed', expect.any(Error));
    links.onOpen(() => {});
    expect(host.count('app:second-instance')).toBe(1);
  });

  it('releases a subscription that completes after it was dropped', async () => {
    const host = fakeHost();
    const unlisten = vi.fn();
    let complete: (stop: () => void) => void = () => {};
    host.listen.mockImplementationOnce(() => new Promise((r) => (complete = r)) as never);
    const links = createDeepLinks(host.options());
    links.onOpen(() => {})();
    complete(unlisten);
    await settle();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('where links arrive as an event, the opening query skips what the event delivered', async () => {
    const host = fakeHost();
    let answer: (urls: unknown) => void = () => {};
    const currentUrls = vi.fn(() => new Promise<unknown>((r) => (answer = r)));
    const links = createDeepLinks(host.options({ openUrlEvent: 'deep-link://new-url', currentUrls }));
    const seen: string[] = [];
    links.onOpen((url) => seen.push(url));
    host.emit('deep-link://new-url', ['nivora://a', 7, '']);
    await settle();
    answer(['nivora://a', 'nivora://b']);
    await settle();
    expect(seen).toEqual(['nivora://a', 'nivora://b']);
  });
});
