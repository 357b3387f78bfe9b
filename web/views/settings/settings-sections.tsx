// How a section's body is loaded: one module per section, most of them in
// their own chunk, each wrapped once into a lazy component for the page's life.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { SettingsSection } from '../../app/routing/route';
import { Section as AboutSection } from './sections/AboutSection';
import type { SectionProps } from './section-props';

/** What a section module exports: its body, drawn under the shell's header. */
export type SectionModule = { readonly Section: ComponentType<SectionProps> };

const mainScript = (Section: ComponentType<SectionProps>) => () => Promise.resolve<SectionModule>({ Section });

export const settingsSectionLoaders: Readonly<Record<SettingsSection, () => Promise<SectionModule>>> = {
  appearance: () => import('./appearance/AppearanceSection'),
  language: () => import('./language/LanguageSection'),
  notifications: () => import('./sections/NotificationsSection'),
  focus: () => import('./sections/FocusSection'),
  keyboard: () => import('./sections/KeyboardSection'),
  desktop: () => import('./sections/DesktopSection'),
  ai: () => import('./sections/AiSection'),
  account: () => import('./account/AccountPage').then((m) => ({ Section: m.default })),
  security: () => import('./sections/SecuritySection'),
  data: () => import('../sources/DataSourcesSection'),
  backup: () => import('./backup/BackupSection'),
  about: mainScript(AboutSection),
};

const cache = new Map<SettingsSection, LazyExoticComponent<ComponentType<SectionProps>>>();

/** The section's lazy body, made once per section. */
export function sectionComponent(section: SettingsSection): LazyExoticComponent<ComponentType<SectionProps>> {
  let found = cache.get(section);
  if (!found) {
    const load = settingsSectionLoaders[section];
    found = lazy(() => load().then((m) => ({ default: m.Section })));
    cache.set(section, found);
  }
  return found;
}
