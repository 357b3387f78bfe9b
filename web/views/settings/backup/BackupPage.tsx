// Settings › Backup and data: export a backup, choose one to restore, and the
// confirmation that comes before anything is replaced.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { backupController, maxBackupBytes, type BackupController, type BackupState } from '../../../backup/backup-controller';
import { Callout } from '../../../ui/feedback/Banner';
import { Button } from '../../../ui/kit/Button';
import { InlineMessage } from '../../../ui/kit/InlineMessage';
import { ProgressBar } from '../../../ui/kit/ProgressBar';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { sourceName, sourceNameInSentence } from '../../models/source-name';
import { Icon } from '../../../ui/icon';
import { Spinner } from '../../../ui/kit/Spinner';
import { revealAttachment } from '../../../desktop/attachments/reveal-attachment';
import { useUiState } from '../../../ui/shell/app-hooks';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { ImportConfirmOverlay } from './ImportConfirmOverlay';
import { useExportBehindLock } from './export-behind-lock';
import { hasV1Data } from '../../../backup/v1-import-job';

const ERRORS: Partial<Record<NonNullable<BackupState['result']>, string>> = {
  invalid: 'backup.restoreError', tooLarge: 'backup.tooLarge', newer: 'backup.newerVersion', backupFirstFailed: 'backup.notChanged',
  restoreFailed: 'backup.restoreFailed', restoreRefused: 'backup.restoreFailed', exportFailed: 'backup.exportError',
};

export function useBackupState(controller: BackupController): BackupState {
  return useSyncExternalStore(controller.store.subscribe, controller.store.getState);
}

function ResultLine({ controller, state }: { readonly controller: BackupController; readonly state: BackupState }) {
  const { tt, fmt } = useI18n();
  const { result } = state;
  if (result === 'validating') {
    return (
      <div className="set-result row row--8">
        <ProgressBar tone="indeterminate" size="sm" label={tt('backup.validating')} />
        <span>{tt('backup.validating')} <bdi dir="ltr">{state.checking}</bdi></span>
      </div>
    );
  }
  if (result === 'restored' && state.restored) {
    return <div className="set-result"><InlineMessage tone="success">{tt('backup.restored', { count: state.restored.count })}</InlineMessage></div>;
  }
  const key = result ? ERRORS[result] : undefined;
  if (!key) return null;
  return (
    <div className="set-result row row--8">
      <InlineMessage tone="error" live>{tt(key, { max: fmt.size(maxBackupBytes) })}</InlineMessage>
      {result === 'restoreFailed' ? <Button size="sm" variant="link" label={tt('common.retry')} act="backupRetry" onClick={controller.retryRestore} /> : null}
    </div>
  );
}

/** Where the backup went, and the way to its folder when the save named one. */
function ExportedLine({ saved }: { readonly saved: NonNullable<BackupState['exported']> }) {
  const app = useApp();
  const { tt, isolateLtr } = useI18n();
  const { path } = saved;
  return (
    <div className="set-result row row--8">
      <InlineMessage tone="success">{tt('backup.exported', { path: isolateLtr(path ?? saved.name) })}</InlineMessage>
      {path ? <Button size="sm" variant="link" label={tt('backup.showFolder')} act="backupShowFolder" onClick={() => void revealAttachment(app, path)} /> : null}
    </div>
  );
}

/** True once the 1.x data of this device has been found; looked for each time the page opens. */
function useV1Data(): boolean {
  const app = useApp();
  const [found, setFound] = useState(false);
  useEffect(() => {
    let live = true;
    void hasV1Data(app.options.v1Import).then((yes) => live && setFound(yes));
    return () => {
      live = false;
    };
  }, [app]);
  return found && app.repos !== null;
}

export function BackupPage() {
  const app = useApp();
  const i18n = useI18n();
  const { tt } = i18n;
  const controller = backupController(app);
  const state = useBackupState(controller);
  const overlay = useUiState(app).overlay as { type?: string; backupFirst?: boolean } | null | undefined;
  const target = useSettingsTarget();
  const source = { name: sourceName(i18n, app.source), inSentence: sourceNameInSentence(i18n, app.source) };
  const v1 = useV1Data();
  const exportNow = useExportBehindLock(() => void controller.exportBackup());
  return (
    <>
      <SettingsBlock title={tt('backup.exportTitle')}>
        <SettingsRow rowId="export" target={target === 'export'} label={tt('backup.export')} desc={tt('backup.exportHint')}>
          <Button size="sm" variant="secondary" icon="tool.export" label={tt('backup.exportBtn')} act="backupExport"
            loading={state.result === 'exporting'} onClick={exportNow} />
        </SettingsRow>
        {state.result === 'exported' && state.exported ? <ExportedLine saved={state.exported} /> : null}
      </SettingsBlock>
      <SettingsBlock title={tt('backup.restoreTitle')}>
        <SettingsRow rowId="restore" target={target === 'restore'} unavailable={!controller.canRestore}
          label={tt('backup.restore')} desc={tt('backup.restoreHint', { source: source.inSentence })}>
          {state.result === 'validating' ? (
            <span className="row row--8" role="status"><Spinner size="sm" />{tt('backup.validating')}</span>
          ) : (
            <Button size="sm" variant="secondary" icon="data.restore" label={tt('backup.restoreBtn')} act="backupChoose"
              disabled={!controller.canRestore} onClick={() => void controller.chooseFile()} />
          )}
        </SettingsRow>
        <ResultLine controller={controller} state={state} />
        {v1 ? (
          <SettingsRow rowId="importV1" target={target === 'importV1'} label={tt('onb.importV1Hint')}>
            <Button size="sm" variant="secondary" icon="tool.import" label={tt('onb.importV1')} act="backupImportV1" onClick={() => void controller.askImport()} />
          </SettingsRow>
        ) : null}
      </SettingsBlock>
      <Callout tone="warning" icon="sec.security" title={tt('backup.sensitiveTitle')}>{tt('backup.sensitive')}</Callout>
      <p className="set-foot row row--8"><Icon name="fb.info" />{tt('backup.noAuto')}</p>
      {overlay?.type === 'importConfirm' ? <ImportConfirmOverlay controller={controller} source={source.inSentence} backupFirst={overlay.backupFirst !== false} /> : null}
    </>
  );
}
