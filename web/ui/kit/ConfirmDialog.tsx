// The confirmation dialog: an alert dialog with cancel, confirm and an optional alternative.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { DismissReason } from '../overlay/overlay-stack';
import { Button, type ButtonVariant } from './Button';
import { InlineMessage } from './InlineMessage';
import { Dialog } from './Dialog';
import { ConsequenceList, FormActions, type Consequence } from './FormActions';

export type ConfirmDialogProps = {
  readonly title: ReactNode;
  readonly desc?: ReactNode;
  readonly tone?: 'danger' | 'info';
  readonly confirmLabel: string;
  /** Parameters of the confirm label's message, such as a count. */
  readonly confirmParams?: Readonly<Record<string, unknown>>;
  readonly confirmVariant?: ButtonVariant;
  readonly confirmAct?: string;
  readonly confirmArg?: string;
  readonly confirmDisabled?: boolean;
  readonly busy?: boolean;
  readonly busyLabel?: string;
  readonly cancelLabel?: string;
  readonly cancelStart?: boolean;
  readonly alternative?: string;
  readonly alternativeAct?: string;
  readonly alternativeBusy?: boolean;
  readonly alternativeDisabledReason?: string;
  readonly start?: ReactNode;
  readonly error?: string;
  readonly errorParams?: Readonly<Record<string, unknown>>;
  readonly notice?: ReactNode;
  readonly choice?: ReactNode;
  readonly consequences?: readonly Consequence[];
  readonly body?: ReactNode;
  readonly icon?: string;
  readonly size?: 'sm' | 'md' | 'lg';
  readonly open?: boolean;
  readonly child?: boolean;
  readonly focus?: boolean;
  readonly focusAfter?: string;
  readonly onConfirm?: () => void;
  readonly onCancel?: (reason: DismissReason | 'cancel') => void;
  readonly onAlternative?: () => void;
};

export function ConfirmDialog(p: ConfirmDialogProps) {
  const { t, tt } = useI18n();
  const tone = p.tone ?? 'danger';
  const anyBusy = Boolean(p.busy || p.alternativeBusy);
  const cancelInStart = Boolean(p.cancelStart || p.alternative);
  const cancel = (
    <Button label={t(p.cancelLabel ?? 'common.cancel')} variant={cancelInStart ? 'tertiary' : 'secondary'} act="closeOverlay"
      disabled={anyBusy} attrs={{ 'data-autofocus': '' }} onClick={() => p.onCancel?.('cancel')} />
  );
  const alternative = p.alternative ? (
    <Button label={t(p.alternative)} act={p.alternativeAct} busy={p.alternativeBusy}
      disabledReason={p.alternativeDisabledReason ? tt(p.alternativeDisabledReason) : undefined}
      disabled={p.busy} onClick={p.onAlternative} />
  ) : null;
  const confirm = (
    <Button label={p.busy && p.busyLabel ? t(p.busyLabel) : t(p.confirmLabel, p.confirmParams)} variant={p.confirmVariant ?? (tone === 'danger' ? 'danger' : 'primary')}
      act={p.confirmAct} arg={p.confirmArg} busy={p.busy} disabled={p.confirmDisabled || p.alternativeBusy} onClick={p.onConfirm} />
  );
  const body = (
    <>
      {p.error ? (
        <div className="dialog__error"><InlineMessage tone="error">{t(p.error, p.errorParams)}</InlineMessage></div>
      ) : null}
      {p.notice}
      {p.choice}
      {p.consequences ? <ConsequenceList items={p.consequences} /> : null}
      {p.body}
    </>
  );
  return (
    <Dialog alert child={p.child} open={p.open} title={p.title} desc={p.desc ?? (tone === 'danger' ? 'del.permanent' : undefined)}
      tone={tone} icon={p.icon ?? 'act.delete'} size={p.size ?? 'sm'} busy={anyBusy} noClose={anyBusy}
      focus={p.focus} focusAfter={p.focusAfter} body={body}
      onClose={(reason) => p.onCancel?.(reason)}
      footer={
        <FormActions start={<>{p.start}{cancelInStart ? cancel : null}</>}
          secondary={cancelInStart ? alternative : cancel} primary={confirm} />
      } />
  );
}
