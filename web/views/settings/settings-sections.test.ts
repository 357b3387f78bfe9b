// Every section id has a loader whose module gives a body, and the shell
// makes one lazy component per section.
import { expect, it } from 'vitest';
import { settingsSections } from '../../app/routing/route';
import { sectionComponent, settingsSectionLoaders } from './settings-sections';
// Loaded with the file, so the loaders resolve from the module cache.
import './appearance/AppearanceSection';
import './language/LanguageSection';
import './sections/AiSection';
import './sections/DesktopSection';
import './sections/FocusSection';
import './sections/KeyboardSection';
import './sections/NotificationsSection';

it('loads a body for every section and caches its lazy component', async () => {
  const modules = await Promise.all(settingsSections.map((s) => settingsSectionLoaders[s]()));
  expect(modules.map((m) => typeof m.Section)).toEqual(settingsSections.map(() => 'function'));
  expect(sectionComponent('language')).toBe(sectionComponent('language'));
  expect(sectionComponent('language')).not.toBe(sectionComponent('appearance'));
});
