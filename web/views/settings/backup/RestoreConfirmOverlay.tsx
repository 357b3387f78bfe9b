// What the chosen backup holds and what a restore replaces, asked before anything changes.
import { useState } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import type { BackupController, BackupState } from '../../../backup/backup-controller';
import { Button } from '../../../ui/kit/Button';
import { CheckField } from '../../../ui/kit/Checkbox';
import { Dialog } from '../../../ui/kit/Dialog';
import { ConsequenceList, FormActions, type Consequence } from '../../../ui/kit/FormActions';
import { ProgressBar } from '../../../ui/kit/ProgressBar';
import { useUiState } from '../../../ui/shell/app-hooks';
import { syncFromPage } from '../../sources/SyncGroup';
import { replaceBehindLock } from './export-behind-lock';

// The source's name alone ("Restores into") and as the sentences put it.
type Props = { readonly controller: BackupController; readonly state: BackupState; readonly source: { readonly name: string; readonly inSentence: string } };

/** What a restore loses and keeps; changes not yet synced are lost first. */
export function restoreConsequences(o: { readonly source: string; readonly device: boolean; readonly pending: number }): Consequence[] {
  return [
    ...(o.pending > 0 ? [{ text: 'src.pendingLoss', params: { count: o.pending } }] : []),
    { text: 'backup.lostAll', params: { source: o.source } },
    ...(o.device ? [] : [{ text: 'backup.lostSync' }]),
    { text: 'backup.keptSettings', kept: true },
  ];
}

function Restoring() {
  const { tt } = useI18n();
  return (
    <Dialog id="restore-confirm" alert noClose busy tone="info" icon="data.restore" size="sm"
      title={tt('backup.restoring')} desc={tt('backup.restoringDesc')}
      body={<ProgressBar tone="indeterminate" label={tt('backup.restoring')} />} />
  );
}

export function RestoreConfirmOverlay({ controller, state, source: { name, inSentence: source } }: Props) {
  const app = useApp();
  const { tt, t, fmt } = useI18n();
  const ui = useUiState(app);
  const [backupFirst, setBackupFirst] = useState(true);
  if (state.restoring) return <Restoring />;
  const file = state.file;
  if (!file) return null;
  // In the window's language; a date that does not parse shows nothing.
  const exported = new Date(file.facts.exportedAt);
  const made = Number.isNaN(exported.getTime()) ? '' : fmt.date(exported, 'long');
  const pending = ui.sync === 'pending' ? ui.pending : 0;
  return (
    <Dialog id="restore-confirm" alert tone="danger" icon="data.restore" size="md"
      title={t('backup.confirmTitle', { source })} onClose={() => controller.cancelRestore()}
      body={(
        <div className="col">
          <p>{tt('backup.restoreConfirmBody', { source, date: made })}</p>
          <dl className="restore-facts">
            <dt>{tt('backup.file')}</dt><dd><bdi dir="ltr">{file.name}</bdi></dd>
            <dt>{tt('backup.made')}</dt><dd>{made}</dd>
            <dt>{tt('backup.contains')}</dt>
            <dd>{tt('backup.containsN', { tasks: file.facts.counts.tasks, lists: file.facts.counts.lists, projects: file.facts.counts.projects })}</dd>
            <dt>{tt('backup.into')}</dt><dd>{name}</dd>
          </dl>
          <ConsequenceList items={restoreConsequences({ source, device: app.source.kind === 'device', pending })} />
          <CheckField label={tt('backup.backupFirst')} hint={tt('backup.backupFirstHint')} state={backupFirst} act="backupFirst"
            onToggle={setBackupFirst} />
        </div>
      )}
      footer={<FormActions
        start={pending > 0 ? <Button variant="tertiary" icon="sync.syncing" label={tt('sync.now')} act="backupSyncNow" onClick={() => syncFromPage(app)} /> : null}
        secondary={<Button label={tt('common.cancel')} act="backupCancel" onClick={() => controller.cancelRestore()} />}
        primary={<Button variant="danger" label={tt('backup.replaceBtn')} act="backupReplace"
          onClick={() => replaceBehindLock(app, backupFirst, { type: 'restoreConfirm' }, () => void controller.confirmRestore(backupFirst))} />} />} />
  );
}
