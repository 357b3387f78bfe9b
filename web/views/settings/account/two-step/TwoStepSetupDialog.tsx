// Turning two-step verification on: scan the enrolment, prove a code, keep
// the recovery codes. The step lives in the overlay record; the typed code
// and the codes live only in this dialog.
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../../../../app/AppRoot';
import { K } from '../../../../core/k';
import { Callout } from '../../../../ui/feedback/Banner';
import { Button } from '../../../../ui/kit/Button';
import { CheckField } from '../../../../ui/kit/Checkbox';
import { Dialog } from '../../../../ui/kit/Dialog';
import { FormActions } from '../../../../ui/kit/FormActions';
import { FormField } from '../../../../ui/kit/FormField';
import { InlineMessage } from '../../../../ui/kit/InlineMessage';
import { OneTimeCodeField } from '../../../../ui/kit/OneTimeCodeField';
import { QrCode } from './QrCode';
import { RecoveryCodesBlock } from './RecoveryCodesBlock';
import { replaceOverlayOf, setupStepOf, TWO_STEP_ROW_BUTTON, type RecoveryCodes, type SetupStep, type TwoStepDialogProps } from './two-step-store';
import { useEnrolment, type Enrolment } from './use-enrolment';

const STEP_NUMBER: Record<SetupStep, number> = { qr: 1, verify: 2, codes: 3 };

type Verify = { readonly code: string; readonly codeError: boolean; readonly error: boolean; readonly busy: boolean };

function ScanStep({ enrolment }: { readonly enrolment: Enrolment }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const copy = async () => {
    const answer = await app.platform.clipboard.writeText(enrolment.secret).catch(() => null);
    if (answer?.ok) app.feedback.toast({ tone: 'success', icon: 'act.copy', key: 'set.copied.key' });
    else app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group: 'd066.copy' });
  };
  return (
    <>
      <div className="set-qrwrap">
        <QrCode aria={tt('acct.x.qrAria')} uri={enrolment.uri} />
        <div className="set-manual">
          <p>{t('acct.x.manualKey')}</p>
          <div className="set-key" dir="ltr">{enrolment.secret}</div>
          <Button size="sm" icon="act.copy" label={t('common.copy')} act="copyKey" onClick={() => void copy()} />
          <p className="field__hint">{t('acct.x.appsHint')}</p>
        </div>
      </div>
      {enrolment.failed ? <InlineMessage tone="error" live>{t('admin.err.generic')}</InlineMessage> : null}
    </>
  );
}

function VerifyStep({ verify, onCode, onSubmit }: { readonly verify: Verify; readonly onCode: (code: string) => void; readonly onSubmit: () => void }) {
  const { t } = useI18n();
  const id = `c${useId().replace(/\W/g, '')}`;
  useEffect(() => document.getElementById(id)?.focus(), [id]);
  return (
    <>
      <FormField for={id} label={t('auth.mfaCode')} error={verify.codeError ? t('auth.mfaInvalid') : undefined}
        hint={verify.codeError ? undefined : t('acct.x.codeRefresh', { n: K.totpPeriodSec })}>
        <OneTimeCodeField id={id} length={K.mfaDigits} autoComplete="one-time-code" value={verify.code} error={verify.codeError}
          onChange={onCode} onSubmit={onSubmit} />
      </FormField>
      {verify.error ? <InlineMessage tone="error" live>{t('admin.err.generic')}</InlineMessage> : null}
    </>
  );
}

function CodesStep({ codes, saved, onSaved }: { readonly codes: RecoveryCodes; readonly saved: boolean; readonly onSaved: (v: boolean) => void }) {
  const { t } = useI18n();
  return (
    <>
      <RecoveryCodesBlock codes={codes} />
      <Callout tone="warning" icon="fb.warning">{t('acct.x.codesWarn')}</Callout>
      <CheckField state={saved} label={t('acct.x.codesSaved')} act="codesSaved" onToggle={(next) => onSaved(next === true)} />
    </>
  );
}

const STEP_TEXT: Record<SetupStep, { readonly key: string; readonly n?: number }> = {
  qr: { key: 'acct.x.scanQr' },
  verify: { key: 'acct.x.enterCode', n: K.mfaDigits },
  codes: { key: 'acct.x.codesIntro' },
};

export function TwoStepSetupDialog({ store, overlay, focus }: TwoStepDialogProps) {
  const app = useApp();
  const { t } = useI18n();
  const step = setupStepOf(overlay);
  const enrolment = useEnrolment(store, step);
  const [verify, setVerify] = useState<Verify>({ code: '', codeError: false, error: false, busy: false });
  const [codes, setCodes] = useState<RecoveryCodes>([]);
  const [saved, setSaved] = useState(false);
  // Enter reaches both the code field and the dialog in one event, before a render.
  const verifying = useRef(false);
  const go = (next: SetupStep) => replaceOverlayOf(app, 'twoStep', { type: 'twoStep', step: next });
  const close = () => {
    if (replaceOverlayOf(app, 'twoStep', null) && step === 'codes') {
      app.feedback.toast({ tone: 'success', icon: 'acct.twoStep', key: 'acct.x.twoStepDone' });
    }
  };
  const submit = async () => {
    if (verifying.current) return;
    verifying.current = true;
    setVerify((v) => ({ ...v, codeError: false, error: false, busy: true }));
    const result = await store.activateTotp(verify.code);
    verifying.current = false;
    setVerify((v) => ({ ...v, busy: false, codeError: !result.ok && result.error === 'code', error: !result.ok && result.error !== 'code' }));
    if (!result.ok) return;
    setCodes(result.value);
    go('codes');
  };
  const text = STEP_TEXT[step];
  const desc = <>{t('acct.x.stepOf', { i: STEP_NUMBER[step], n: 3 })} {t(text.key, text.n === undefined ? undefined : { n: text.n })}</>;
  const footer: Record<SetupStep, ReactNode> = {
    qr: <FormActions secondary={<Button label={t('common.cancel')} act="closeOverlay" onClick={close} />}
      primary={<Button variant="primary" label={t('common.continue')} act="twoStepContinue" disabled={enrolment.failed} onClick={() => go('verify')} />} />,
    verify: <FormActions start={<Button variant="tertiary" label={t('common.back')} act="twoStepBack" onClick={() => go('qr')} />}
      primary={<Button variant="primary" label={t('auth.verify')} act="twoStepVerify" busy={verify.busy} onClick={() => void submit()} />} />,
    codes: <FormActions primary={<Button variant="primary" label={t('acct.x.finish')} act="twoStepFinish" disabled={!saved} onClick={close} />} />,
  };
  return (
    <Dialog id="twoStep" size="md" icon="acct.twoStep" tone="info" focus={focus} focusAfter={TWO_STEP_ROW_BUTTON}
      title={step === 'codes' ? 'acct.x.codesTitle' : 'acct.x.twoStepSetup'} desc={desc} footer={footer[step]}
      onSubmit={step === 'verify' ? () => void submit() : undefined} onClose={close}>
      {step === 'qr' ? <ScanStep enrolment={enrolment} /> : null}
      {step === 'verify' ? <VerifyStep verify={verify} onCode={(code) => setVerify((v) => ({ ...v, code }))} onSubmit={() => void submit()} /> : null}
      {step === 'codes' ? <CodesStep codes={codes} saved={saved} onSaved={setSaved} /> : null}
    </Dialog>
  );
}
