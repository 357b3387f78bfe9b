// The security section's body.
import { SecurityPage } from '../security/SecurityPage';
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return <SecurityPage />;
}
