// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createClipboard } from './clipboard';
import { argsOfLaunch, createOpener, createSingleInstance } from './desktop-services';
import { installBrowserKeyGuard, isBlockedKey } from './key-guard';
import { createDesktopPlatform } from './platform';
import { createIdFactory } from './platform-base';
import { desktopCapabilities, readDesktopDescriptor } from './platform-capabilities';

const platforms: { dispose(): void }[] = [];
afterEach(() => {
  for (const p of platforms.splice(0)) p.dispose();
});

describe('capabilities', () => {
  it.each([
    ['main on Linux', 'linux', 'main', 'release', { replicaRemoval: true, autostart: true, desktopSystem: 'linux', systemMenu: false, popupSurface: false }],
    ['a task window', 'linux', 'task-7', 'release', { replicaRemoval: false, popupSurface: false }],
    ['an end-to-end build', 'linux', 'main', 'e2e', { autostart: false }],
    ['a task window on Windows', 'windows', 'task-7', 'release', { popupSurface: true, osNotifications: true, systemMenu: false }],
    ['a bare "task-" label on Windows', 'windows', 'task-', 'release', { popupSurface: false }],
  ] as const)('for %s', (_label, os, label, identity, flags) => {
    const caps = desktopCapabilities(os, label, identity);
    expect(caps).toMatchObject(flags);
    expect(Object.isFrozen(caps)).toBe(true);
  });

  it.each([
    ['no descriptor', {}, { os: 'windows', inspectable: false }],
    ['Linux', { __NIVORA_DESKTOP__: { os: 'linux' } }, { os: 'linux', inspectable: false }],
    ['a system locale', { __NIVORA_DESKTOP__: { os: 'linux', locale: 'ar_EG.UTF-8' } }, { os: 'linux', inspectable: false, locale: 'ar_EG.UTF-8' }],
    ['a blank locale', { __NIVORA_DESKTOP__: { os: 'linux', locale: ' ' } }, { os: 'linux', inspectable: false }],
    ['the window label', { __NIVORA_DESKTOP__: { os: 'linux', label: 'task-e2e' } }, { os: 'linux', inspectable: false, label: 'task-e2e' }],
    ['an empty label', { __NIVORA_DESKTOP__: { os: 'linux', label: '' } }, { os: 'linux', inspectable: false }],
    ['an inspectable flag that is only truthy', { __NIVORA_DESKTOP__: { os: 'macos', inspectable: 'yes' } }, { os: 'macos', inspectable: false }],
  ])('reads the descriptor with %s', (_label, global, descriptor) => {
    expect(readDesktopDescriptor(global)).toEqual(descriptor);
  });
});

describe('key guard', () => {
  const key = (code: string, mods: Partial<Record<'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey', boolean>> = {}, k = 'x') => ({
    code, key: k, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods,
  });

  it.each([
    ['Cmd+R', key('KeyR', { metaKey: true }), false],
    ['Ctrl+R', key('KeyR', { ctrlKey: true }), true],
    ['F5', key('F5'), true],
    ['F12', key('F12'), true],
    ['Ctrl+Shift+I', key('KeyI', { ctrlKey: true, shiftKey: true }), true],
    ['Ctrl+I', key('KeyI', { ctrlKey: true }), false],
    ['Ctrl+Alt+R', key('KeyR', { ctrlKey: true, altKey: true }), false],
    ['Alt+Left', key('ArrowLeft', { altKey: true }), true],
    ['Alt+Shift+Left', key('ArrowLeft', { altKey: true, shiftKey: true }), false],
    ['the browser back key', key('', {}, 'BrowserBack'), true],
    ['a plain letter', key('KeyA'), false],
  ])('decides %s', (_label, event, blocked) => {
    expect(isBlockedKey(event)).toBe(blocked);
  });

  it.each([
    ['a text input', '<input id="t">', true],
    ['a checkbox', '<input id="t" type="checkbox">', false],
    ['a button', '<button id="t">b</button>', false],
    ['inside an editable block', '<div contenteditable="true"><span id="t">x</span></div>', true],
    ['a block made not editable', '<div contenteditable="false"><span id="t">x</span></div>', false],
  ])('lets the context menu open in %s: %s', (_label, html, allowed) => {
    document.body.innerHTML = html;
    const stop = installBrowserKeyGuard('release', window);
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('t')?.dispatchEvent(event);
    stop();
    expect(event.defaultPrevented).toBe(!allowed);
  });

  it('guards no keys in a dev build and no menu when inspectable', () => {
    const stop = installBrowserKeyGuard('dev', window, { inspectable: true });
    const keyEvent = new KeyboardEvent('keydown', { code: 'F5', key: 'F5', cancelable: true });
    const menu = new MouseEvent('contextmenu', { cancelable: true });
    window.dispatchEvent(keyEvent);
    window.dispatchEvent(menu);
    stop();
    expect([keyEvent.defaultPrevented, menu.defaultPrevented]).toEqual([false, false]);
  });
});

describe('opener', () => {
  it('refuses other schemes without asking the host', async () => {
    const invoke = vi.fn(() => Promise.resolve(null));
    const opener = createOpener({ invoke });
    await expect(opener.openExternal('ftp://x')).rejects.toMatchObject({ code: 'unsupported_scheme', message: 'only https, http and mailto links open' });
    await expect(opener.openExternal('not a url')).rejects.toMatchObject({ code: 'unsupported_scheme' });
    expect(invoke).not.toHaveBeenCalled();
  });

  it('resolves only after the host opened the link and reports when it could not', async () => {
    const invoke = vi.fn().mockResolvedValueOnce(null).mockRejectedValueOnce({ code: 'io', message: 'no handler' });
    const opener = createOpener({ invoke });
    await opener.openExternal('https://a.example/x');
    expect(invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: 'https://a.example/x' });
    await expect(opener.openExternal('mailto:a@b.example')).rejects.toMatchObject({ code: 'no_handler', nativeCode: 'io' });
  });

  it('reveals only paths the files service accepts', async () => {
    const invoke = vi.fn(() => Promise.resolve(null));
    await expect(createOpener({ invoke }).revealInFolder('/etc/passwd')).rejects.toMatchObject({ code: 'outside_scope' });
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe('clipboard', () => {
  it('falls back to the copy command when the async clipboard rejects, and restores focus', async () => {
    document.body.innerHTML = '<input id="f">';
    const field = document.getElementById('f') as HTMLInputElement;
    field.focus();
    const execCommand = vi.fn(() => true);
    document.execCommand = execCommand;
    const log = vi.fn();
    const clipboard = createClipboard({ navigator: { clipboard: { writeText: () => Promise.reject(new Error('denied')) } }, document }, log);
    expect(await clipboard.writeText('report')).toEqual({ ok: true, via: 'fallback' });
    expect(log).toHaveBeenCalledWith('[platform] async clipboard rejected; trying the fallback');
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.activeElement).toBe(field);
    execCommand.mockReturnValueOnce(false);
    expect(await createClipboard({ document }, log).writeText('x')).toEqual({ ok: false, reason: 'rejected' });
  });

  it('answers unavailable without a document', async () => {
    expect(await createClipboard({}).writeText('x')).toEqual({ ok: false, reason: 'unavailable' });
  });
});

describe('ids', () => {
  it.each([['smart', /^sl_[0-9a-f-]{36}$/], ['template', /^tpl_[0-9a-f-]{36}$/]] as const)('prefixes %s ids', (kind, pattern) => {
    expect(createIdFactory({ randomUUID: () => 'AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE' }).next(kind)).toMatch(pattern);
  });

  it('builds version-4 ids from random values and fails without a random source', () => {
    const bytes = { getRandomValues: <T extends ArrayBufferView>(a: T) => a };
    expect(createIdFactory(bytes).next('task')).toBe('task_00000000-0000-4000-8000-000000000000');
    expect(() => createIdFactory({}).next('task')).toThrow('[platform] crypto.getRandomValues unavailable');
  });
});

describe('second starts', () => {
  it('turns a second start into its argument list, url last', () => {
    expect(argsOfLaunch({ hidden: true, opener: 'capture', quit: false, safeMode: true, url: 'nivora://open/x' })).toEqual([
      '--hidden', '--capture', '--safe-mode', 'nivora://open/x',
    ]);
  });

  it('stops hearing second starts once unsubscribed', () => {
    let deliver: (payload: unknown) => void = () => {};
    const single = createSingleInstance((_event, listener) => {
      deliver = listener;
      return () => {};
    });
    const heard = vi.fn();
    const stop = single.onArgs(heard);
    deliver({ opener: 'timer' });
    deliver('not an object');
    stop();
    deliver({ quit: true });
    expect(heard.mock.calls).toEqual([[['--timer']]]);
  });
});

describe('createDesktopPlatform', () => {
  it('labels the bus with the window and reaches the host only through the given invoke', async () => {
    const invoke = vi.fn(async (cmd: string) => (cmd === 'plugin:nivora-db|journal_read' ? [] : null));
    const platform = createDesktopPlatform({ identity: 'release', label: 'task-7', os: 'linux', invoke, listen: () => () => {}, guardTarget: null });
    platforms.push(platform);
    expect(platform.bus.origin).toBe('task-7');
    expect(platform.capabilities.replicaRemoval).toBe(false);
    expect(await platform.journal.count()).toBe(0);
    await expect(platform.notifications.show()).rejects.toMatchObject({ code: 'unsupported', message: 'system notifications is not available on this system' });
    await expect(platform.jumpList.setModel?.()).rejects.toMatchObject({ code: 'unsupported' });
    await expect(platform.tray?.setModel({} as never)).rejects.toMatchObject({ code: 'internal', nativeCode: 'invalidArgument' });
    expect(platform.deepLinks.scheme).toBe('nivora');
  });

  it('rejects a failed journal command with a UI code and keeps the host code', async () => {
    const invoke = () => Promise.reject({ code: 'disk_full', message: 'append: No space left on device' });
    const platform = createDesktopPlatform({ identity: 'release', os: 'linux', invoke, listen: () => () => {}, guardTarget: null });
    platforms.push(platform);
    await expect(platform.journal.append({ id: 'j' })).rejects.toMatchObject({
      code: 'io_error', nativeCode: 'disk_full', message: 'append: No space left on device',
    });
  });

  it.each([
    ['the label the host gives its window', { os: 'linux', label: 'task-e2e' }, 'task-e2e', false],
    ['no label from the host', { os: 'linux' }, 'main', true],
  ])('names the window by %s', (_label, descriptor, label, replicaRemoval) => {
    const global = globalThis as Record<string, unknown>;
    global.__NIVORA_DESKTOP__ = descriptor;
    try {
      const platform = createDesktopPlatform({ identity: 'release', invoke: async () => null, listen: () => () => {}, guardTarget: null });
      platforms.push(platform);
      expect([platform.label, platform.bus.origin, platform.windows.label]).toEqual([label, label, label]);
      expect(platform.capabilities.replicaRemoval).toBe(replicaRemoval);
    } finally {
      delete global.__NIVORA_DESKTOP__;
    }
  });

  it('puts the system locale of the host first among the OS locales', () => {
    const global = globalThis as Record<string, unknown>;
    global.__NIVORA_DESKTOP__ = { os: 'linux', locale: 'ar_EG.UTF-8' };
    try {
      const platform = createDesktopPlatform({ identity: 'release', label: 'main', invoke: async () => null, listen: () => () => {}, guardTarget: null });
      platforms.push(platform);
      expect(platform.osPrefs.locales()[0]).toBe('ar_EG.UTF-8');
    } finally {
      delete global.__NIVORA_DESKTOP__;
    }
  });
});
