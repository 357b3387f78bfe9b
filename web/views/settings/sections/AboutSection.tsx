// The about section's body.
import { AboutPage } from '../about/AboutPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <AboutPage />;
}
