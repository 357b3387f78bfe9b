// What every settings section's body is given.
import type { SettingsSection } from '../../app/routing/route';

export type SectionProps = { readonly section: SettingsSection };
