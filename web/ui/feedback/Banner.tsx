// A window-wide condition above the content, and the inline callout note.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { IconButton } from '../kit/IconButton';
import { protoStyle } from '../style/proto-style';
import type { BannerTone } from './feedback-types';

const toneIcons: Readonly<Record<string, string>> = { success: 'fb.success', danger: 'fb.error', error: 'fb.error', warning: 'fb.warning' };
const iconOfTone = (tone: string) => toneIcons[tone] ?? 'fb.info';

export type BannerProps = {
  readonly tone: BannerTone;
  readonly icon?: string;
  readonly children?: ReactNode;
  readonly actions?: ReactNode;
  readonly onClose?: () => void;
  readonly closeAct?: string;
  readonly closeArg?: string;
};

export function Banner(p: BannerProps) {
  const { tt } = useI18n();
  return (
    <div className={`banner banner--${p.tone}`} role={p.tone === 'danger' ? 'alert' : 'status'}>
      <Icon name={p.icon ?? iconOfTone(p.tone)} />
      <div className="banner__text">{p.children}</div>
      {p.actions}
      {p.onClose ? <IconButton icon="act.close" label={tt('common.close')} size="sm" act={p.closeAct} arg={p.closeArg} onClick={p.onClose} /> : null}
    </div>
  );
}

export type CalloutProps = {
  readonly tone?: BannerTone | 'error';
  readonly icon?: string;
  readonly title?: ReactNode;
  readonly children?: ReactNode;
  readonly actions?: ReactNode;
  readonly compact?: boolean;
  readonly role?: 'status' | 'alert' | 'note';
};

export function Callout(p: CalloutProps) {
  const tone = p.tone ?? 'info';
  return (
    <div className={`callout callout--${tone}${p.compact ? ' callout--compact' : ''}`} role={p.role}>
      <Icon name={p.icon ?? iconOfTone(tone)} />
      <div className="col">
        {p.title ? <div className="callout__title">{p.title}</div> : null}
        <div>{p.children}</div>
        {p.actions ? <div className="row row--8" style={protoStyle('ui.eb2cdaa5')}>{p.actions}</div> : null}
      </div>
    </div>
  );
}
