// Opening and closing the settings page, and moving between its sections.
import type { AppContainer } from '../../app/app';
import { settingsSections, type SettingsSection } from '../../app/routing/route';

type NavApp = Pick<AppContainer, 'router' | 'ui'>;

export const isSettingsSection = (value: unknown): value is SettingsSection =>
  typeof value === 'string' && (settingsSections as readonly string[]).includes(value);

/** Shows a section in place of the current one, with an optional row to highlight. */
export function openSettingsSection(app: NavApp, section: SettingsSection, row = ''): void {
  app.ui.patch({ setQuery: '', setTarget: row, overlay: null });
  const now = app.router.current;
  if (now.view === 'settings') app.router.replace({ ...now, section });
  else app.router.openSettings(section);
}

/** Back to where the user came from; the workspace when there is no history. */
export function closeSettings(app: NavApp): void {
  if (app.router.canBack && app.router.back()) return;
  app.router.navigate({ view: 'workspace', list: 'all' });
}

export const openAppearanceSettings = (app: NavApp): void => openSettingsSection(app, 'appearance');
