// The keyboard section's body.
import { KeyboardPage } from '../keys/KeyboardPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <KeyboardPage />;
}
