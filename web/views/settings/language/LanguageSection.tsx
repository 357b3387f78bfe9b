// placeholder
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return null;
}
