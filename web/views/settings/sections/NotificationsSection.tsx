// The notifications section's body.
import { NotificationsPage } from '../notify/NotificationsPage';
import type { SectionProps } from '../section-props';

export function Section(_props: SectionProps) {
  return <NotificationsPage />;
}
