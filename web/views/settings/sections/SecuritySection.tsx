// The security section's body.
import { SecurityPage } from '../security/SecurityPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <SecurityPage />;
}
