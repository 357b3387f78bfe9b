import { describe, expect, it, vi } from 'vitest';
import { createDesktopFiles } from './desktop-files';

const bytes = new Uint8Array([0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x0a]);

/** A host whose save dialog answers `chosen` and whose write answers `written` (an Error rejects). */
function host(chosen: unknown, written: unknown = null) {
  return vi.fn(async (cmd: string, _args?: unknown) => {
    if (cmd === 'plugin:dialog|save') return chosen;
    if (written instanceof Error || (typeof written === 'object' && written !== null && 'code' in written)) throw written;
    return written;
  });
}

describe('saveFile', () => {
  it('suggests the name, writes the bytes to the chosen path and may then reveal it', async () => {
    const invoke = host('/home/u/nivora-dashboard-30d-2026-03-05.csv');
    const files = createDesktopFiles({ invoke });
    await expect(files.saveFile('nivora-dashboard-30d-2026-03-05.csv', 'text/csv;charset=utf-8', bytes))
      .resolves.toEqual({ status: 'saved', path: '/home/u/nivora-dashboard-30d-2026-03-05.csv' });
    expect(invoke.mock.calls).toEqual([
      ['plugin:dialog|save', { options: { defaultPath: 'nivora-dashboard-30d-2026-03-05.csv' } }],
      ['plugin:fs|write_file', { path: '/home/u/nivora-dashboard-30d-2026-03-05.csv', data: [0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x0a] }],
    ]);
    expect(files.canReveal('/home/u/nivora-dashboard-30d-2026-03-05.csv')).toBe(true);
    // Another window's (or a reloaded page's) service knows nothing of it.
    expect(createDesktopFiles({ invoke }).canReveal('/home/u/nivora-dashboard-30d-2026-03-05.csv')).toBe(false);
  });

  it.each([null, undefined])('answers cancelled for a dialog answering %s, writing nothing', async (answer) => {
    const invoke = host(answer);
    const files = createDesktopFiles({ invoke });
    await expect(files.saveFile('a.csv', 'text/csv', bytes)).resolves.toEqual({ status: 'cancelled' });
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  // An empty or non-text answer is never used as a path.
  it.each([['an empty text', ''], ['a number', 42], ['an object', { path: '/x' }], ['a list', ['/x']]])(
    'refuses a dialog answering %s', async (_label, answer) => {
      const invoke = host(answer);
      await expect(createDesktopFiles({ invoke }).saveFile('a.csv', 'text/csv', bytes))
        .rejects.toMatchObject({ message: 'invalid dialog path', code: 'internal', nativeCode: 'internal' });
      expect(invoke).toHaveBeenCalledTimes(1);
    },
  );

  it.each([
    ['a write that answers something', 'done', { message: 'file operation was not confirmed', code: 'internal', nativeCode: 'internal' }],
    ['a write outside the scope', { code: 'outside_scope', message: 'write_file: no' }, { code: 'permission_blocked', nativeCode: 'outside_scope' }],
    ['a failed write', { code: 'io', message: 'disk full' }, { code: 'internal', nativeCode: 'io', message: 'disk full' }],
  ])('fails on %s and leaves the path not revealable', async (_label, written, error) => {
    const path = '/home/u/a.csv';
    const files = createDesktopFiles({ invoke: host(path) });
    await files.saveFile('a.csv', 'text/csv', bytes);
    const failing = createDesktopFiles({ invoke: host(path), fs: { writeFile: host(path, written) } });
    await expect(failing.saveFile('a.csv', 'text/csv', bytes)).rejects.toMatchObject(error);
    expect(failing.canReveal(path)).toBe(false);
    expect(files.canReveal(path)).toBe(true);
  });

  it('forgets a saved path when a later write to it fails', async () => {
    let fail = false;
    const files = createDesktopFiles({
      invoke: host('/home/u/a.csv'),
      fs: { writeFile: async () => { if (fail) throw { code: 'io', message: 'gone' }; return null; } },
    });
    await files.saveFile('a.csv', 'text/csv', bytes);
    fail = true;
    await expect(files.saveFile('a.csv', 'text/csv', bytes)).rejects.toMatchObject({ nativeCode: 'io' });
    expect(files.canReveal('/home/u/a.csv')).toBe(false);
  });
});
