import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { createApp } from './app';
import { createDesktopPlatform } from './platform';
import { bindWindowTitle } from './window-title';

function appAs(role: 'main' | 'task') {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  return createApp(platform, null, { role, source: 'device' });
}

describe('bindWindowTitle', () => {
  it('follows the main window’s view and language, and stops when unbound', () => {
    const app = appAs('main');
    const titles: string[] = [];
    const off = bindWindowTitle(app, new URLSearchParams(), (t) => titles.push(t));
    app.router.go('board');
    app.settings.set('language', 'ar');
    off();
    app.router.go('calendar');
    expect(titles[titles.length - 2]).toContain('Board');
    expect(titles[titles.length - 1]).toContain('اللوحة');
    expect(titles.some((t) => t.includes('Calendar') || t.includes('التقويم'))).toBe(false);
    app.dispose();
  });

  it('leaves other windows’ titles alone', () => {
    const app = appAs('task');
    const setTitle = vi.fn();
    bindWindowTitle(app, new URLSearchParams(), setTitle)();
    expect(setTitle).not.toHaveBeenCalled();
    app.dispose();
  });
});
