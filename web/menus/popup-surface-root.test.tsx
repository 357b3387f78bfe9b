// @vitest-environment jsdom
// The menu window's page over a fake host API.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PopupSurfaceRoot, type SurfaceApi } from './PopupSurfaceRoot';

afterEach(cleanup);

const menu = (requestId: string) => ({
  requestId, label: 'Task', locale: 'en', dir: 'ltr', theme: 'simple', mode: 'dark',
  entries: [{ kind: 'item', label: 'Duplicate', hint: 'Mod+D' }, { kind: 'separator' }, { kind: 'item', label: 'Delete', danger: true }],
});

function fakeApi(answers: unknown[]) {
  const on: { update?: (id: string) => void; closed?: (id: string) => void } = {};
  const api: SurfaceApi = {
    read: vi.fn(() => Promise.resolve(answers.shift() ?? null)),
    subscribe: vi.fn(async (fn: (id: string) => void) => ((on.update = fn), () => undefined)),
    onClosed: vi.fn(async (fn: (id: string) => void) => ((on.closed = fn), () => undefined)),
    ready: vi.fn(() => Promise.resolve(undefined)),
    error: vi.fn(() => Promise.resolve(undefined)),
    close: vi.fn(() => Promise.resolve(undefined)),
  };
  return { api, on };
}
const clock = { now: () => new Date(2026, 0, 5) };

describe('PopupSurfaceRoot', () => {
  it('shows an active request at start, reports its size and sends the choice once', async () => {
    const { api } = fakeApi([menu('r1')]);
    render(<PopupSurfaceRoot api={api} clock={clock} />);
    await screen.findByRole('menu', { name: 'Task' });
    expect(document.documentElement.getAttribute('data-mode')).toBe('dark');
    expect(api.ready).toHaveBeenCalledWith('r1', expect.objectContaining({ width: expect.any(Number) }));
    expect(document.activeElement?.textContent).toContain('Duplicate');
    fireEvent.click(screen.getByRole('menuitem', { name: /Delete/ }), { detail: 1 });
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(api.close).toHaveBeenCalledTimes(1);
    expect(api.close).toHaveBeenCalledWith('r1', 'select', { index: 2, level: 'parent' });
  });

  it('reports an error for an update whose read answers another request, or an invalid payload', async () => {
    const { api, on } = fakeApi([null, menu('other'), { ...menu('r3'), entries: 'no' }]);
    render(<PopupSurfaceRoot api={api} clock={clock} />);
    await act(async () => {});
    await act(async () => on.update?.('r2'));
    expect(api.error).toHaveBeenLastCalledWith('r2');
    await act(async () => on.update?.('r3'));
    expect(api.error).toHaveBeenLastCalledWith('r3');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('clears the page when the shown request closes, and never draws the request closed last', async () => {
    const { api, on } = fakeApi([menu('r1'), menu('r1')]);
    render(<PopupSurfaceRoot api={api} clock={clock} />);
    await screen.findByRole('menu');
    act(() => on.closed?.('r1'));
    expect(screen.queryByRole('menu')).toBeNull();
    await act(async () => on.update?.('r1'));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(api.error).not.toHaveBeenCalled();
  });
});
