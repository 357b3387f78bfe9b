import { describe, expect, it } from 'vitest';
import { describeSession, sessionDeviceText } from './session-description';
import { makeSession } from './testing-accounts';

describe('describeSession', () => {
  // A desktop session is named by its own system; blanks count as absent.
  it.each([
    ['desktop on windows', { app: 'desktop', os: 'windows', device: ' PC-1 ' }, 'acct.devices', { key: 'acct.x.appWindows' }, { name: 'PC-1' }],
    ['desktop on macos', { app: 'desktop', os: 'macos', device: null }, 'acct.devices', { key: 'acct.x.appMac' }, { name: 'macos' }],
    ['desktop on linux', { app: 'desktop', os: ' linux ', device: '  ' }, 'acct.devices', { key: 'acct.x.appLinux' }, { name: 'linux' }],
    ['desktop on an unknown system', { app: 'desktop', os: 'haiku', device: null }, 'acct.devices', { key: 'acct.x.appDesktop' }, { name: 'haiku' }],
    ['desktop without a system', { app: 'desktop', os: null, device: null }, 'acct.devices', { key: 'acct.x.appDesktop' }, null],
    ['android', { app: 'android', os: 'android', device: 'Pixel' }, 'sys.phone', { key: 'acct.x.appAndroid' }, { name: 'Pixel' }],
    ['web with browser and system', { app: 'web', os: 'linux', device: 'Firefox' }, 'acct.devices', { key: 'acct.x.appWeb' },
      { browser: 'Firefox', os: 'linux' }],
    ['web with only the system', { app: 'web', os: 'linux', device: ' ' }, 'acct.devices', { key: 'acct.x.appWeb' }, { name: 'linux' }],
    ['admin with both', { app: 'admin', os: 'ios', device: 'Safari' }, 'acct.devices', { key: 'acct.x.appWeb' }, { browser: 'Safari', os: 'ios' }],
    ['cli with a client name', { app: 'cli', clientName: ' nivora-cli ', os: null, device: 'box' }, 'acct.devices', { text: 'nivora-cli' },
      { name: 'box' }],
    ['cli without one', { app: 'cli', clientName: '', os: null, device: null }, 'acct.devices', { key: 'acct.x.appWeb' }, null],
    ['other', { app: 'other', os: 'windows', device: null }, 'acct.devices', { key: 'acct.x.appWeb' }, { name: 'windows' }],
  ] as const)('%s', (_label, over, icon, app, device) => {
    expect(describeSession(makeSession(over) as Parameters<typeof describeSession>[0])).toEqual({ icon, app, device });
  });

  it('writes the device line', () => {
    const tt = (key: string, p: Record<string, string>) => `${key}:${p.browser}/${p.os}`;
    expect(sessionDeviceText(null, tt)).toBe('');
    expect(sessionDeviceText({ name: 'PC-1' }, tt)).toBe('PC-1');
    expect(sessionDeviceText({ browser: 'Firefox', os: 'linux' }, tt)).toBe('acct.x.browserOn:Firefox/linux');
  });
});
