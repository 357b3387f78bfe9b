// The 1.x import replaces everything in the source: asked like a restore, with the export-first choice.
import { useApp, useI18n } from '../../../app/AppRoot';
import type { BackupController } from '../../../backup/backup-controller';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import { FormActions } from '../../../ui/kit/FormActions';
import { ReplaceChoice } from './ReplaceChoice';
import { replaceBehindLock } from './export-behind-lock';

// The choice lives in the overlay, so a page drawn again while the dialog is open keeps it.
type Props = { readonly controller: BackupController; readonly source: string; readonly backupFirst: boolean };

export function ImportConfirmOverlay({ controller, source, backupFirst }: Props) {
  const app = useApp();
  const { tt, t } = useI18n();
  const setBackupFirst = (on: boolean) => app.ui.patch({ overlay: { type: 'importConfirm', backupFirst: on } });
  return (
    <Dialog id="import-confirm" alert tone="danger" icon="tool.import" size="md"
      title={t('backup.confirmTitle', { source })} onClose={controller.cancelImport}
      body={(
        <div className="col">
          <p>{tt('backup.importConfirmBody', { source })}</p>
          <ReplaceChoice source={source} backupFirst={backupFirst} onBackupFirst={setBackupFirst} />
        </div>
      )}
      footer={<FormActions
        secondary={<Button label={tt('common.cancel')} act="importCancel" onClick={controller.cancelImport} />}
        primary={<Button variant="danger" label={tt('backup.importReplaceBtn')} act="importReplace"
          onClick={() => replaceBehindLock(app, backupFirst, { type: 'importConfirm', backupFirst },
            () => void controller.confirmImport(backupFirst))} />} />} />
  );
}
