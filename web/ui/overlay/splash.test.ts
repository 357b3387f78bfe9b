// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fadeOutSplash, takeSplash } from './splash';

afterEach(() => {
  document.body.replaceChildren();
});

function page(markup: string) {
  const container = document.createElement('div');
  container.innerHTML = markup;
  document.body.append(container);
  return container;
}

function frames() {
  const queued: Array<() => void> = [];
  return { frame: (cb: () => void) => queued.push(cb), run: () => queued.splice(0).forEach((cb) => cb()), queued };
}

describe('takeSplash', () => {
  it.each([
    ['no splash', '<p>app</p>', null],
    ['a hidden splash only', '<div data-splash-role="boot" hidden></div>', null],
    ['the first visible one', '<div data-splash-role="a" hidden></div><div data-splash-role="b"></div>', 'b'],
  ])('%s', (_name, markup, role) => {
    const container = page(markup);
    const splash = takeSplash(container);
    expect(splash?.dataset.splashRole ?? null).toBe(role);
    if (splash) {
      expect(splash.parentElement).toBe(document.body);
      expect(container.contains(splash)).toBe(false);
      expect(splash.style.position).toBe('fixed');
    }
  });
});

describe('fadeOutSplash', () => {
  it.each([
    ['no splash fades the root in', false, false, [['root', 0, 1]]],
    ['no splash with reduced motion shows it at once', false, true, []],
    ['a splash with reduced motion goes at once', true, true, []],
  ])('%s', (_name, withSplash, reduced, calls) => {
    const root = page('');
    const splash = withSplash ? page('<div data-splash-role="boot"></div>') : null;
    const animate = vi.fn((el: HTMLElement, from: number, to: number) => void [el, from, to]);
    fadeOutSplash(root, splash, { reduced, animate, ms: 10 });
    expect(animate.mock.calls.map(([el, from, to]) => [el === root ? 'root' : 'splash', from, to])).toEqual(calls);
    if (splash) expect(splash.isConnected).toBe(false);
    expect(root.style.opacity).toBe('');
  });

  it('cross-fades two frames after the render and removes the splash when its fade ends', async () => {
    const root = page('');
    const splash = page('<div data-splash-role="boot"></div>');
    const f = frames();
    let finish: () => void = () => {};
    const animate = vi.fn((el: HTMLElement) => (el === splash ? { finished: new Promise<void>((r) => (finish = r)) } : undefined));
    fadeOutSplash(root, splash, { reduced: false, frame: f.frame, animate, ms: 10 });
    expect(root.style.opacity).toBe('0');
    f.run();
    expect(animate).not.toHaveBeenCalled();
    f.run();
    expect(animate).toHaveBeenCalledTimes(2);
    expect(splash.isConnected).toBe(true);
    finish();
    await Promise.resolve();
    await Promise.resolve();
    expect(splash.isConnected).toBe(false);
  });

  it('a failing animation shows the app at once and removes the splash', () => {
    const root = page('');
    const splash = page('<div data-splash-role="boot"></div>');
    const f = frames();
    const log = vi.fn();
    const animate = () => {
      throw new Error('no animations here');
    };
    fadeOutSplash(root, splash, { reduced: false, frame: f.frame, animate, log });
    f.run();
    f.run();
    expect(log).toHaveBeenCalledWith('[boot] the splash hand-off failed; showing the app at once', expect.any(Error));
    expect(root.style.opacity).toBe('');
    expect(splash.isConnected).toBe(false);
  });
});
