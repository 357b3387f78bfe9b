// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createI18n } from '../i18n/i18n';
import { createDeviceStorage } from '../store/device-storage';
import { createApp } from './app';
import { AppRoot, I18nProvider, useApp, useI18n } from './AppRoot';
import { createDesktopPlatform } from './bridge/platform';
import { memoryWebStorage as memory } from '../store/testing/memory-web-storage';

const made: { dispose(): void }[] = [];
afterEach(() => {
  cleanup();
  for (const m of made.splice(0)) m.dispose();
});

function appFor() {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memory, () => {}),
  });
  const app = createApp(platform, null, { role: 'main', source: 'device' });
  made.push(platform, app);
  return app;
}

function Title() {
  const { t, lang } = useI18n();
  const app = useApp();
  return <h1 data-role={app.role} lang={lang}>{t('crash.title')}</h1>;
}

describe('AppRoot', () => {
  it('provides the app and re-renders when the language changes', () => {
    const app = appFor();
    render(<AppRoot container={app}><Title /></AppRoot>);
    expect(screen.getByRole('heading').textContent).toBe('Something went wrong');
    act(() => void app.settings.set('language', 'ar'));
    expect(screen.getByRole('heading').textContent).toBe('حدث خطأ ما');
  });

  it.each([
    ['useApp', () => useApp(), 'useApp: no AppProvider above this component'],
    ['useI18n', () => useI18n(), 'useI18n: no I18nProvider above this component'],
  ])('%s fails outside its provider', (_label, hook, message) => {
    function Probe() {
      hook();
      return null;
    }
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow(message);
  });
});

it('isolates user text inside a sentence', () => {
  const i18n = createI18n({ lang: 'en', clock: { now: () => new Date(0) }, messages: { 'm.hi': ['Hello {name}, welcome'] } });
  function Greeting() {
    const { t, U } = useI18n();
    return <p>{t('m.hi', { name: U('مريم') })}</p>;
  }
  const { container } = render(<I18nProvider i18n={i18n}><Greeting /></I18nProvider>);
  const bdi = container.querySelector('bdi.u');
  expect(bdi?.getAttribute('dir')).toBe('auto');
  expect(bdi?.textContent).toBe('مريم');
  expect(container.textContent).toBe('Hello مريم, welcome');
});
