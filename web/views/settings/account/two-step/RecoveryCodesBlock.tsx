// The recovery codes with their copy, download and print buttons. A failed
// copy or save says so and leaves the codes on screen.
import { useApp, useI18n } from '../../../../app/AppRoot';
import { Button } from '../../../../ui/kit/Button';
import { RECOVERY_CODES_FILE, RECOVERY_CODES_TYPE, recoveryCodesBytes, recoveryCodesText } from './recovery-codes-file';

export function RecoveryCodesBlock({ codes }: { readonly codes: readonly string[] }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const failed = (group: string) => app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group });
  const copyAll = async () => {
    const answer = await app.platform.clipboard.writeText(recoveryCodesText(codes)).catch(() => null);
    if (answer?.ok) app.feedback.toast({ tone: 'success', icon: 'act.copy', key: 'set.copied.codes' });
    else failed('d066.copy');
  };
  const download = async () => {
    // The dialog's own answer (saved or canceled) needs no word from us.
    await app.platform.files.saveFile(RECOVERY_CODES_FILE, RECOVERY_CODES_TYPE, recoveryCodesBytes(codes)).catch(() => failed('d066.download'));
  };
  return (
    <div className="set-codeblock">
      <ol className="set-codes" role="list" aria-label={tt('acct.x.codesTitle')}>
        {codes.map((code, i) => <li key={`${i}:${code}`}><span dir="ltr">{code}</span></li>)}
      </ol>
      <div className="set-codeactions">
        <Button size="sm" icon="act.copy" label={t('acct.x.copyAll')} act="copyCodes" onClick={() => void copyAll()} />
        <Button size="sm" icon="tool.export" label={t('acct.x.download')} act="downloadCodes" onClick={() => void download()} />
        <Button size="sm" icon="tool.print" label={t('acct.x.print')} act="printCodes" onClick={() => globalThis.print?.()} />
      </div>
    </div>
  );
}
