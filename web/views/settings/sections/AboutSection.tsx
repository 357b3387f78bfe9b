// The about section's body.
import { AboutPage } from '../about/AboutPage';
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return <AboutPage />;
}
