// The desktop app section's body.
import { DesktopPage } from '../keys/DesktopPage';
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return <DesktopPage />;
}
