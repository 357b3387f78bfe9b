// The restore confirmation as one of the window's overlays: shown while the
// overlay asks for it and a chosen backup waits.
import { useApp, useI18n } from '../../../app/AppRoot';
import { backupController } from '../../../backup/backup-controller';
import { useUiState } from '../../../ui/shell/app-hooks';
import { sourceName, sourceNameInSentence } from '../../models/source-name';
import { useBackupState } from './BackupPage';
import { RestoreConfirmOverlay } from './RestoreConfirmOverlay';

export function RestoreConfirmHost() {
  const app = useApp();
  const i18n = useI18n();
  const controller = backupController(app);
  const state = useBackupState(controller);
  const overlay = useUiState(app).overlay as { type?: unknown } | null | undefined;
  if (overlay?.type !== 'restoreConfirm' || !state.file) return null;
  const source = { name: sourceName(i18n, app.source), inSentence: sourceNameInSentence(i18n, app.source) };
  return <RestoreConfirmOverlay controller={controller} state={state} source={source} />;
}
