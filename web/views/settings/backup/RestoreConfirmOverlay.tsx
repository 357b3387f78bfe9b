// What the chosen backup holds and what a restore replaces, asked before anything changes.
import { useState } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import type { BackupController, BackupState } from '../../../backup/backup-controller';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import { FormActions } from '../../../ui/kit/FormActions';
import { ProgressBar } from '../../../ui/kit/ProgressBar';
import { ReplaceChoice } from './ReplaceChoice';
import { replaceBehindLock } from './export-behind-lock';

// The source's name alone ("Restores into") and as the sentences put it.
type Props = { readonly controller: BackupController; readonly state: BackupState; readonly source: { readonly name: string; readonly inSentence: string } };

export function RestoreConfirmOverlay({ controller, state, source: { name, inSentence: source } }: Props) {
  const app = useApp();
  const { tt, t, fmt } = useI18n();
  const [backupFirst, setBackupFirst] = useState(true);
  const file = state.file;
  if (!file) return null;
  // In the window's language; a date that does not parse shows nothing.
  const exported = new Date(file.facts.exportedAt);
  const made = Number.isNaN(exported.getTime()) ? '' : fmt.date(exported, 'long');
  const busy = state.restoring;
  return (
    <Dialog id="restore-confirm" alert tone="danger" icon="data.restore" size="md" busy={busy}
      title={t('backup.confirmTitle', { source })} onClose={() => controller.cancelRestore()}
      body={busy ? (
        <div className="col">
          <ProgressBar tone="indeterminate" label={tt('backup.restoring')} />
          <p>{tt('backup.restoring')} {tt('backup.restoringDesc')}</p>
        </div>
      ) : (
        <div className="col">
          <p>{tt('backup.restoreConfirmBody', { source, date: made })}</p>
          <dl className="restore-facts">
            <dt>{tt('backup.file')}</dt><dd>{file.name}</dd>
            <dt>{tt('backup.made')}</dt><dd>{made}</dd>
            <dt>{tt('backup.contains')}</dt>
            <dd>{tt('backup.containsN', { tasks: file.facts.counts.tasks, lists: file.facts.counts.lists, projects: file.facts.counts.projects })}</dd>
            <dt>{tt('backup.into')}</dt><dd>{name}</dd>
          </dl>
          <ReplaceChoice source={source} backupFirst={backupFirst} onBackupFirst={setBackupFirst} />
        </div>
      )}
      footer={<FormActions
        secondary={<Button label={tt('common.cancel')} act="backupCancel" disabled={busy} onClick={() => controller.cancelRestore()} />}
        primary={<Button variant="danger" label={tt('backup.replaceBtn')} act="backupReplace" busy={busy}
          onClick={() => replaceBehindLock(app, backupFirst, { type: 'restoreConfirm' }, () => void controller.confirmRestore(backupFirst))} />} />} />
  );
}
