// A share whose state could not be loaded.
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { closeOverlay } from './share-overlay';

export function ShareErrorDialog() {
  const app = useApp();
  const { tt } = useI18n();
  return (
    <Dialog icon="nav.sharing" size="sm" title="nav.sharing" onClose={() => closeOverlay(app)}
      body={<InlineMessage tone="error" live>{tt('admin.err.generic')}</InlineMessage>}
      footer={<FormActions primary={<Button variant="primary" label={tt('common.done')} act="closeOverlay" onClick={() => closeOverlay(app)} />} />} />
  );
}
