// Told to the editor when a save was refused because the list became view-only.
import { useI18n } from '../../app/AppRoot';
import { Callout } from '../../ui/feedback/Banner';

export function ReadOnlyNowNotice() {
  const { tt } = useI18n();
  return <Callout tone="warning" role="status" compact>{tt('save.readOnlyNow')}</Callout>;
}
