// The AI assistant section's body.
import { AiPage } from '../keys/AiPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <AiPage />;
}
