// The focus and time section's body.
import { FocusPage } from '../notify/FocusPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <FocusPage />;
}
