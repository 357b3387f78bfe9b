import { describe, expect, it, vi } from 'vitest';
import { routeOpenedLinks } from './open-links';

function setUp(showMain: () => Promise<unknown> = async () => {}) {
  let listener: (url: string) => void = () => {};
  const unsubscribe = vi.fn();
  const links = {
    scheme: 'nivora',
    onOpen: (l: (url: string) => void) => {
      listener = l;
      return unsubscribe;
    },
  };
  const navigate = vi.fn();
  const join = vi.fn();
  const log = vi.fn();
  const raise = vi.fn(showMain);
  const stop = routeOpenedLinks({ links, router: { navigate }, showMain: raise, join, log });
  return { open: (url: string) => listener(url), navigate, join, log, raise, stop, unsubscribe };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('routeOpenedLinks', () => {
  it.each([
    ['a list link', 'nivora://lists/abc', { view: 'workspace', list: 'abc' }],
    ['the scheme in capitals', 'NIVORA://lists/abc', { view: 'workspace', list: 'abc' }],
  ])('%s raises main, then navigates to its route', async (_name, url, route) => {
    const t = setUp();
    t.open(url);
    await settle();
    expect(t.raise).toHaveBeenCalledTimes(1);
    expect(t.navigate).toHaveBeenCalledWith(expect.objectContaining(route));
  });

  it.each([
    ['another scheme', 'other://lists/abc', 'scheme'],
    ['a traversal', 'nivora://lists/..', 'traversal'],
    ['a control unit', 'nivora://lists/a\tb', 'malformed'],
    ['a replacement character from bad bytes', 'nivora://lists/%FF', 'malformed'],
    ['an unknown view', 'nivora://nowhere/at/all', 'unknown-route'],
    ['a link too long', `nivora://lists/${'a'.repeat(2048)}`, 'too-long'],
  ])('%s is logged as rejected and opens nothing', async (_name, url, reason) => {
    const t = setUp();
    t.open(url);
    await settle();
    expect(t.log).toHaveBeenCalledWith('[links] rejected link', reason);
    expect(t.raise).not.toHaveBeenCalled();
    expect(t.navigate).not.toHaveBeenCalled();
  });

  it('an action link is dropped without a word', async () => {
    const t = setUp();
    t.open('nivora://action/done?k=x&task=t&n=1');
    await settle();
    expect(t.log).not.toHaveBeenCalled();
    expect(t.raise).not.toHaveBeenCalled();
  });

  it('a join link goes to the join flow, not the router', async () => {
    const t = setUp();
    t.open('nivora://join/AB%20CD/');
    await settle();
    expect(t.join).toHaveBeenCalledWith('AB CD');
    expect(t.navigate).not.toHaveBeenCalled();
  });

  it('links open one after another, and one that cannot raise main still navigates', async () => {
    let release: () => void = () => {};
    const t = setUp(() => new Promise<void>((r) => (release = r)));
    t.open('nivora://lists/one');
    t.open('nivora://lists/two');
    await settle();
    expect(t.raise).toHaveBeenCalledTimes(1);
    release();
    await settle();
    expect(t.navigate.mock.calls.map(([r]) => r.list)).toEqual(['one']);
    release();
    await settle();
    expect(t.navigate.mock.calls.map(([r]) => r.list)).toEqual(['one', 'two']);

    const failing = setUp(() => Promise.reject(new Error('gone')));
    failing.open('nivora://lists/x');
    await settle();
    expect(failing.log).toHaveBeenCalledWith('[links] main window could not be raised', expect.any(Error));
    expect(failing.navigate).toHaveBeenCalledTimes(1);
  });

  it('after dispose a link still raising main does not navigate', async () => {
    let release: () => void = () => {};
    const t = setUp(() => new Promise<void>((r) => (release = r)));
    t.open('nivora://lists/late');
    await settle();
    t.stop();
    release();
    await settle();
    expect(t.unsubscribe).toHaveBeenCalled();
    expect(t.navigate).not.toHaveBeenCalled();
  });
});
