// The status item's window entries go through the openers that title the
// window; the role opener alone would give the new window the main page's title.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bareApp } from '../testing/bare-app';
import { trayWindowOpener } from './tray-openers';

describe('the status item\'s window entries', () => {
  let app: ReturnType<typeof bareApp> | null = null;
  afterEach(() => app?.disposeAll());

  it.each([
    ['the next task', 'stickyNext', 'stickyNext', 'Next task'],
    ['the timer', 'timer', 'timer', undefined],
  ] as const)('opens %s window through its own opener', async (_label, entry, role, title) => {
    app = bareApp('main');
    const open = vi.spyOn(app.platform.windows, 'open').mockResolvedValue(undefined);
    const compact = vi.fn(async () => {});
    await trayWindowOpener(() => app as NonNullable<typeof app>, compact)(entry);
    expect(open).toHaveBeenCalledTimes(1);
    expect(open.mock.calls[0]?.[0]).toBe(role);
    expect((open.mock.calls[0]?.[1] as { title?: string } | undefined)?.title).toBe(title);
    expect(compact).not.toHaveBeenCalled();
  });

  it('throws when the next-task window is refused, so the item reports it', async () => {
    app = bareApp('main');
    vi.spyOn(app.platform.windows, 'open').mockRejectedValue(new Error('no'));
    await expect(trayWindowOpener(() => app as NonNullable<typeof app>, async () => {})('stickyNext')).rejects.toThrow('sticky window failed');
  });
});
