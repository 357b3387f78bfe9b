// The backup section's body.
import type { SectionProps } from '../settings-sections';
import { BackupPage } from './BackupPage';

export function Section(_props: SectionProps) {
  return <BackupPage />;
}
