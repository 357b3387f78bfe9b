import { describe, expect, it, vi } from 'vitest';
import { toHostAccelerator } from '../../commands/keyboard/capture-chord';
import { createGlobalShortcuts } from '../bridge/global-shortcuts';
import { createHotkeyService, type HotkeyServiceDeps } from './hotkey-service';

describe('toHostAccelerator', () => {
  it.each([
    ['Ctrl+Shift+Space', 'Control+Shift+Space'], ['Meta+K', 'Super+K'], ['Alt+ArrowUp', 'Alt+Up'], ['Ctrl+F12', 'Control+F12'],
    ['Mod+K', null], ['Ctrl+k', null], ['K', null], ['Ctrl+Ctrl+K', null], ['Ctrl+', null],
  ])('%s → %s', (chord, accelerator) => expect(toHostAccelerator(chord)).toBe(accelerator));
});

function fakeHost(held: Set<string>) {
  const registered = new Set<string>();
  let pressed: (payload: unknown) => void = () => {};
  const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
    const shortcut = String(args?.shortcut);
    if (cmd.endsWith('|is_registered')) return registered.has(shortcut);
    if (cmd.endsWith('|unregister')) return void registered.delete(shortcut);
    if (held.has(shortcut)) throw { code: 'conflict', message: `another program holds ${shortcut}` };
    registered.add(shortcut);
    return null;
  });
  return { invoke, registered, listen: (_e: string, l: (p: unknown) => void) => ((pressed = l), () => {}), press: (state = 'Pressed') => pressed({ state }) };
}

function service(host: ReturnType<typeof fakeHost>, over: Partial<HotkeyServiceDeps> = {}) {
  let focus = () => {};
  const surface = { banner: vi.fn(), toast: vi.fn(), clear: vi.fn() };
  const deps: HotkeyServiceDeps = {
    hotkey: createGlobalShortcuts(host.invoke, host.listen), available: true, binding: () => 'Ctrl+Shift+Space', persist: () => true,
    mainVisible: () => false, onWindowFocus: (cb) => ((focus = cb), () => {}), openInApp: vi.fn(), showCaptureWindow: vi.fn(async () => 'main' as const),
    surface, publish: vi.fn(), report: vi.fn(), fail: vi.fn(), ...over,
  };
  return { svc: createHotkeyService(deps), deps, surface, focus: () => focus() };
}

describe('createHotkeyService', () => {
  it('registers the stored chord and opens capture on a press, not on a release', async () => {
    const host = fakeHost(new Set());
    const { svc, deps } = service(host);
    await svc.start();
    expect(svc.state()).toEqual({ status: 'ok', binding: 'Ctrl+Shift+Space' });
    expect([...host.registered]).toEqual(['Control+Shift+Space']);
    host.press('Released');
    host.press();
    await vi.waitFor(() => expect(deps.openInApp).toHaveBeenCalledOnce());
    svc.stop();
    await vi.waitFor(() => expect(host.registered.size).toBe(0));
  });

  it('tells of a conflict once, as a toast when a hidden window comes back, and clears it on a free chord', async () => {
    const host = fakeHost(new Set(['Control+Shift+Space', 'Control+Alt+J']));
    const { svc, deps, surface, focus } = service(host);
    await svc.start();
    expect(svc.state()).toMatchObject({ status: 'conflict', reason: 'another program holds Control+Shift+Space' });
    await vi.waitFor(() => expect(deps.publish).toHaveBeenCalled());
    focus();
    expect(surface.toast).toHaveBeenCalledWith('Ctrl+Shift+Space');
    expect(await svc.change('Ctrl+Alt+J')).toMatchObject({ status: 'conflict' });
    expect(surface.toast).toHaveBeenCalledOnce();
    expect(surface.banner).not.toHaveBeenCalled();
    expect(await svc.change('J')).toEqual({ status: 'invalid' });
    expect(await svc.change('Ctrl+Alt+K')).toEqual({ status: 'ok' });
    expect(surface.clear).toHaveBeenCalled();
    expect([...host.registered]).toEqual(['Control+Alt+K']);
  });

  it('is unavailable where the host has no global-shortcut service', async () => {
    const host = fakeHost(new Set());
    host.invoke.mockImplementation(async (cmd: string) => {
      if (cmd.endsWith('|register')) throw { code: 'unsupported', message: 'no global-shortcut service on this display' };
      return false;
    });
    const { svc } = service(host);
    await svc.start();
    expect(svc.state()).toMatchObject({ status: 'unavailable' });
    expect(createHotkeyService({ ...service(host).deps, available: false }).state().status).toBe('unavailable');
  });
});
