// @vitest-environment jsdom
// MoreMenu in the window (typeahead, right-to-left, dismissal focus) and on
// the menu-window path with the capability forced on.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeEventBus as bus } from '../../app/testing/event-bus';
import { AppRoot } from '../../app/AppRoot';
import { createApp } from '../../app/app';
import { createDesktopPlatform } from '../../app/bridge/platform';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { renderKit } from '../kit/kit-test-support';
import { MoreMenu } from './MoreMenu';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const items = [
  { label: 'Archive', user: true },
  { label: 'Bake', user: true },
  { label: 'Brew', user: true },
  { label: 'Colour', user: true, sub: true },
];
const focused = () => document.activeElement?.textContent ?? '';
const key = (k: string) => fireEvent.keyDown(document.activeElement as Element, { key: k });

describe('MoreMenu in the window', () => {
  it('steps through rows by a repeated letter and forgets the search after 500 ms', () => {
    vi.useFakeTimers();
    renderKit(<><button id="a">more</button><MoreMenu anchor="a" items={items} onSelect={() => {}} onClose={() => {}} /></>);
    expect(focused()).toBe('Archive');
    key('b');
    expect(focused()).toBe('Bake');
    key('b');
    expect(focused()).toBe('Brew');
    act(() => void vi.advanceTimersByTime(500));
    key('a');
    expect(focused()).toBe('Archive');
  });

  it('opens a submenu with ArrowLeft in right-to-left', () => {
    document.documentElement.dir = 'rtl';
    const onSubmenu = vi.fn();
    renderKit(<><button id="a">more</button><MoreMenu anchor="a" items={items} onSelect={() => {}} onClose={() => {}} onSubmenu={onSubmenu} /></>, 'ar');
    key('End');
    key('ArrowLeft');
    expect(onSubmenu).toHaveBeenCalledWith(items[3], 3, 'keyboard');
    document.documentElement.dir = 'ltr';
  });

  it('gives the focus back to the anchor on Escape but not after a press outside', () => {
    const reasons: string[] = [];
    function Host() {
      const [open, setOpen] = useState(true);
      return (
        <>
          <button id="a" onClick={() => setOpen(true)}>more</button><input aria-label="elsewhere" />
          {open ? <MoreMenu anchor="a" items={items} onSelect={() => {}} onClose={(r) => { reasons.push(r); setOpen(false); }} /> : null}
        </>
      );
    }
    renderKit(<Host />);
    key('Escape');
    expect(document.activeElement?.id).toBe('a');
    fireEvent.click(screen.getByRole('button', { name: 'more' }));
    const elsewhere = screen.getByRole('textbox', { name: 'elsewhere' });
    fireEvent.pointerDown(elsewhere);
    elsewhere.focus();
    expect(document.activeElement).toBe(elsewhere);
    expect(reasons).toEqual(['escape', 'outside']);
  });
});

function appOn(os: 'windows' | 'linux') {
  const events = bus();
  const invoke = vi.fn((cmd: string, args?: Record<string, unknown>) => {
    if (cmd === 'popup_surface_open') {
      const id = (args?.req as { requestId: string }).requestId;
      queueMicrotask(() => events.emit('popup:surface-ready', { requestId: id }));
      return Promise.resolve(true);
    }
    return Promise.resolve(null);
  });
  const platform = createDesktopPlatform({
    identity: 'release', os, label: 'task-1', invoke: invoke as never, listen: events.listen, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  return { app: createApp(platform, null, { role: 'task', source: 'device' }), invoke, events };
}

const popupCalls = (invoke: ReturnType<typeof vi.fn>) => invoke.mock.calls.filter(([c]) => String(c).startsWith('popup_'));

describe('MoreMenu and the menu window', () => {
  it('sends nothing to the menu window on Linux', () => {
    const { app, invoke } = appOn('linux');
    render(<AppRoot container={app}><button id="a">more</button><MoreMenu anchor="a" items={items.slice(0, 3)} onSelect={() => {}} onClose={() => {}} /></AppRoot>);
    expect(screen.getAllByRole('menuitem')).toHaveLength(3);
    expect(popupCalls(invoke)).toEqual([]);
  });

  it('with the capability on, a menu too big for the window goes to the menu window and hands back the choice', async () => {
    const { app, invoke, events } = appOn('windows');
    const size = [globalThis.innerWidth, globalThis.innerHeight];
    Object.assign(globalThis, { innerWidth: 10, innerHeight: 10 });
    const onSelect = vi.fn();
    const onClose = vi.fn();
    const { unmount } = render(
      <AppRoot container={app}><button id="a">more</button>
        <MoreMenu anchor="a" items={items.slice(0, 3)} onSelect={onSelect} onClose={onClose} /></AppRoot>,
    );
    await act(async () => {});
    const open = popupCalls(invoke).find(([c]) => c === 'popup_surface_open');
    const req = (open?.[1] as { req: { requestId: string; owner: string; payload: { entries: unknown[] } } }).req;
    expect(req.requestId).toMatch(/^task-1:task_.+:\d+$/);
    expect(req.owner).toBe('task-1');
    expect(req.payload.entries).toHaveLength(3);
    expect(screen.queryByRole('menu')).toBeNull();
    // A selection that fails the owner's check is ignored; a good one is handed back.
    act(() => events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'select', selection: { index: 9, level: 'parent' } }));
    expect(onSelect).not.toHaveBeenCalled();
    act(() => events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'select', selection: { index: 1, level: 'parent' } }));
    expect(onSelect).toHaveBeenCalledWith(items[1], 1, 'pointer');
    expect(onClose).toHaveBeenCalledWith('select');
    unmount();
    expect(popupCalls(invoke).at(-1)).toEqual(['popup_surface_close', { requestId: req.requestId }]);
    Object.assign(globalThis, { innerWidth: size[0], innerHeight: size[1] });
  });
});
