import { describe, expect, it, vi } from 'vitest';
import { bareApp } from './testing/bare-app';
import { bindWindowTitle } from './window-title';

const appAs = bareApp;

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
    app.disposeAll();
  });

  it('leaves other windows’ titles alone', () => {
    const app = appAs('task');
    const setTitle = vi.fn();
    bindWindowTitle(app, new URLSearchParams(), setTitle)();
    expect(setTitle).not.toHaveBeenCalled();
    app.disposeAll();
  });
});
