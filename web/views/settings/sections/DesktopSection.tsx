// The desktop app section's body.
import { DesktopPage } from '../keys/DesktopPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <DesktopPage />;
}
