// What main.ts hands boot: the app object over boot's root callback, and the
// window tree rendered into the page's root.
import { createRoot } from 'react-dom/client';
import type { WindowRole } from './boot-steps';
import type { BootAppOptions, BootedApp } from './boot';
import { AppRoot, useI18n } from './AppRoot';
import { QuitScreen } from './QuitScreen';
import { createApp, type AppContainer, type AppRepos } from './app';
import type { Platform } from './platform';
import type { RootPrefs } from './root-attrs';
import type { AppearanceValues } from './settings';
import { logUncaught } from './uncaught';

const text = (v: unknown, fallback: string) => (typeof v === 'string' ? v : fallback);

/** Values the preference rules already checked, narrowed to the root's shape; a stray value falls back. */
export function rootPrefsOf(values: AppearanceValues): RootPrefs {
  const accents = values.accentByTheme;
  const accentByTheme = typeof accents === 'object' && accents !== null
    ? Object.fromEntries(Object.entries(accents).filter((e): e is [string, string] => typeof e[1] === 'string'))
    : {};
  return {
    theme: text(values.theme, ''),
    mode: text(values.mode, 'system'),
    accentByTheme,
    density: text(values.density, 'comfortable'),
    reduceMotion: values.reduceMotion === true,
    reduceTransparency: values.reduceTransparency === true,
    language: typeof values.language === 'string' ? values.language : null,
  };
}

// Boot reads launch-link readiness and the quit coordinator from services.
export type WindowApp = AppContainer & { readonly services: BootedApp['services'] };

export function createWindowApp(platform: Platform, repos: AppRepos, options: BootAppOptions): WindowApp {
  return createApp(platform, repos, { ...options, applyRoot: (values) => options.applyRoot(rootPrefsOf(values)) });
}

// The views arrive later; until then a window shows the app's name.
function WindowShell() {
  const { t } = useI18n();
  return <main className="app">{t('app.name')}</main>;
}

export function mountWindow(root: HTMLElement, app: WindowApp, _role: WindowRole): void {
  const onError = (caught: unknown) => logUncaught('window', caught, null);
  createRoot(root, { onCaughtError: onError, onUncaughtError: onError }).render(
    <AppRoot container={app}>
      <WindowShell />
      {app.services.quit ? <QuitScreen quit={app.services.quit} /> : null}
    </AppRoot>,
  );
}
