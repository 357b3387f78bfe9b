// The backup section's body.
import type { SectionProps } from '../section-props';
import { BackupPage } from './BackupPage';

export function Section(_props: SectionProps) {
  return <BackupPage />;
}
