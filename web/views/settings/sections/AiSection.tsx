// The ai section's body; until it is built the shell shows its header only.
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return null;
}
