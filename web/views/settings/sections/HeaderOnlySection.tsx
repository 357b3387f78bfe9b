// The body of a section whose page comes with a later feature: the shell
// shows its header and description, and nothing below.
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return null;
}
