// What every settings section's body is given.
import type { SettingsSection } from '../../app/route';

export type SectionProps = { readonly section: SettingsSection };
