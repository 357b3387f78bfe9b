// The body of a section whose page comes with a later feature: the shell
// shows its header and description, and nothing below.
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return null;
}
