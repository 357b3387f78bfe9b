// The notifications section's body.
import { NotificationsPage } from '../notify/NotificationsPage';
import type { SectionProps } from '../settings-sections';

export function Section(_props: SectionProps) {
  return <NotificationsPage />;
}
