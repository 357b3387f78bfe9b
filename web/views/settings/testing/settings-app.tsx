// Test helper: a main window's app object whose preference storage can be
// made to refuse writes, with the settings page mounted on a section.
import { render } from '@testing-library/react';
import { vi } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { createApp } from '../../../app/app';
import { createDesktopPlatform } from '../../../app/bridge/platform';
import type { SettingsSection } from '../../../app/routing/route';
import { createDeviceStorage } from '../../../store/device-storage';
import { memoryWebStorage } from '../../../store/testing/memory-web-storage';
import { SettingsShell } from '../SettingsShell';

export function settingsApp(stored: Readonly<Record<string, unknown>> = {}) {
  const web = memoryWebStorage();
  for (const [k, v] of Object.entries(stored)) web.setItem(`nivora.pref.${k}`, JSON.stringify(v));
  const refuse = { on: false };
  const backing = { ...web, setItem: (k: string, v: string) => {
    if (refuse.on) throw new DOMException('full', 'QuotaExceededError');
    web.setItem(k, v);
  } };
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(() => backing, () => {}),
  });
  const app = createApp(platform, null, { role: 'main', source: 'device' });
  return { app, web, refuse, dispose: () => { app.dispose(); platform.dispose(); } };
}

export function mountSettings(app: ReturnType<typeof settingsApp>['app'], section: SettingsSection): void {
  app.router.navigate({ view: 'settings', section });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
}
