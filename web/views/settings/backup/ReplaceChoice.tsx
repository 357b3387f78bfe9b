// What every replacing action says before it runs: what is lost, what stays,
// and the export-first choice, checked when the dialog opens.
import { useI18n } from '../../../app/AppRoot';
import { CheckField } from '../../../ui/kit/Checkbox';

type Props = { readonly source: string; readonly backupFirst: boolean; readonly onBackupFirst: (on: boolean) => void };

export function ReplaceChoice({ source, backupFirst, onBackupFirst }: Props) {
  const { tt } = useI18n();
  return (
    <>
      <p>{tt('backup.lostAll', { source })} {tt('backup.keptSettings')}</p>
      <CheckField label={tt('backup.backupFirst')} hint={tt('backup.backupFirstHint')} state={backupFirst} act="backupFirst"
        onToggle={onBackupFirst} />
    </>
  );
}
