// One toast: its icon, text, action, close button and countdown bar.
import type { HTMLAttributes, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { Button } from '../kit/Button';
import { IconButton } from '../kit/IconButton';
import { protoStyle } from '../style/proto-style';
import type { ToastRecord } from './feedback-types';

const toneIcons = { success: 'fb.success', error: 'fb.error', warning: 'fb.warning', info: 'fb.info' } as const;

export function toastIconOf(record: Pick<ToastRecord, 'icon' | 'tone'>): string {
  return record.icon ?? toneIcons[record.tone];
}

export function actionIconOf(action: { readonly labelKey: string; readonly icon?: string; readonly kind?: 'undo' }, undo: boolean): string | undefined {
  if (action.icon) return action.icon;
  if (undo) return 'act.undo';
  return action.labelKey === 'common.retry' ? 'act.retry' : undefined;
}

export type ToastProps = {
  readonly record: ToastRecord;
  readonly text: ReactNode;
  readonly extra?: ReactNode;
  readonly onAction: () => void;
  readonly onClose: () => void;
  /** Pointer, focus and key handlers the host puts on the toast. */
  readonly rootProps?: HTMLAttributes<HTMLDivElement>;
};

export function Toast({ record, text, extra, onAction, onClose, rootProps }: ToastProps) {
  const { t, tt } = useI18n();
  const action = record.action;
  return (
    <div {...rootProps} className={`toast toast--${record.tone}`} data-toast={record.id}>
      <Icon name={toastIconOf(record)} />
      <div className="toast__text">{text}</div>
      {action ? (
        <Button variant="tertiary" size="sm" label={t(action.labelKey)} icon={actionIconOf(action, record.undo)} act={action.act} arg={action.arg} onClick={onAction} />
      ) : null}
      {extra}
      <IconButton icon="act.close" label={tt('common.close')} size="sm" act="dismissToast" arg={record.id} onClick={onClose} />
      {record.undo && record.timerS !== null ? (
        <div className="toast__timer" aria-hidden="true" key={record.timerKey}>
          <div className="toast__bar" style={protoStyle('ui.615bc27a', [record.timerS])} />
        </div>
      ) : null}
    </div>
  );
}
