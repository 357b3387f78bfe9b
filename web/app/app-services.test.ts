import { describe, expect, it, vi } from 'vitest';
import { routeSecondStart } from './app-services';

describe('a second start in the main window', () => {
  it.each([
    ['--quit quits', ['--quit'], 'quit'],
    ['--quit wins over a window flag', ['--capture', '--quit'], 'quit'],
    ['a window flag reports until its window exists', ['--timer'], 'unavailable'],
    ['a plain or hidden start does neither', ['--hidden'], null],
    ['a link alone does neither', ['nivora://lists/a'], null],
  ] as const)('%s', (_name, args, expected) => {
    const actions = { quit: vi.fn(), unavailable: vi.fn() };
    routeSecondStart(args, actions);
    expect(actions.quit).toHaveBeenCalledTimes(expected === 'quit' ? 1 : 0);
    expect(actions.unavailable).toHaveBeenCalledTimes(expected === 'unavailable' ? 1 : 0);
  });
});
