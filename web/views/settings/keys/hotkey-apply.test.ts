import { describe, expect, it, vi } from 'vitest';
import type { HotkeyClient } from '../../../commands/keyboard/capture-chord';
import { applyCaptureHotkey, type HotkeyService } from './hotkey-apply';

const saved = { ok: true as const, keys: ['hotkey' as const], persisted: true };

function appWith(hotkey: HotkeyService | null = null) {
  const error = vi.fn(() => 'id');
  return { app: { services: { hotkey }, feedback: { error } } as never, error };
}

describe('applyCaptureHotkey without a hotkey service', () => {
  // Only a chord the platform took is stored; a refused one is kept as the failed chord.
  it.each([
    ['no client: stored as typed', null, null, 1],
    ['a free chord', { register: async () => ({ status: 'ok' as const }) }, null, 1],
    ['a chord another program holds', { register: async () => ({ status: 'conflict' as const, reason: 'taken' }) }, 'Ctrl+Alt+K', 0],
    ['a client that throws', { register: async () => { throw new Error('no bus'); } }, 'Ctrl+Alt+K', 0],
  ])('%s', async (_label, client: HotkeyClient | null, failedChord, saves) => {
    const { app } = appWith();
    const save = vi.fn(() => saved);
    expect(await applyCaptureHotkey(app, 'Ctrl+Alt+K', save, client)).toEqual({ failedChord });
    expect(save).toHaveBeenCalledTimes(saves);
  });

  it('asks the platform\'s global-shortcut client when given none', async () => {
    const register = vi.fn(async () => ({ status: 'conflict' as const }));
    const app = { services: { hotkey: null }, feedback: {}, platform: { hotkey: { register } } } as never;
    expect(await applyCaptureHotkey(app, 'Ctrl+Alt+K', vi.fn(() => saved))).toEqual({ failedChord: 'Ctrl+Alt+K' });
    expect(register).toHaveBeenCalledWith('Ctrl+Alt+K');
  });
});

describe('applyCaptureHotkey with a hotkey service', () => {
  const service = (change: HotkeyService['change']): HotkeyService =>
    ({ state: () => ({ status: 'ok', binding: 'Ctrl+Shift+Space' }), subscribe: () => () => {}, change });

  it('changes the chord through the service, which stores it', async () => {
    const change = vi.fn(async () => ({ status: 'ok' }));
    const { app } = appWith(service(change));
    const save = vi.fn(() => saved);
    await applyCaptureHotkey(app, 'Ctrl+Alt+K', save);
    expect(change).toHaveBeenCalledWith('Ctrl+Alt+K');
    expect(save).not.toHaveBeenCalled();
  });

  it('reports a failed change in its error group', async () => {
    const { app, error } = appWith(service(() => Promise.reject(new Error('gone'))));
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await applyCaptureHotkey(app, 'Ctrl+Alt+K', vi.fn(() => saved))).toEqual({ failedChord: null });
    expect(log).toHaveBeenCalledWith('[keyboard] the capture hotkey could not be changed', expect.any(Error));
    expect(error).toHaveBeenCalledWith({ key: 'admin.err.generic', group: 'hotkey:change' });
    log.mockRestore();
  });
});
