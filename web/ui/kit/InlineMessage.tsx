// A short message under a control: an error, a success, a note.
import type { ReactNode } from 'react';
import { Icon } from '../icon';

export type MessageTone = 'error' | 'success' | 'info' | 'warning' | 'neutral';

const toneIcons: Readonly<Record<MessageTone, string>> = {
  error: 'fb.error',
  success: 'fb.success',
  info: 'fb.info',
  warning: 'fb.warning',
  neutral: 'fb.info',
};

export type InlineMessageProps = {
  readonly tone?: MessageTone;
  readonly children?: ReactNode;
  /** "polite" softens an error's alert; false drops the live role. */
  readonly live?: boolean | 'polite';
  readonly id?: string;
};

export function roleOfMessage(tone: MessageTone, live: boolean | 'polite' | undefined): 'alert' | 'status' | undefined {
  if (live === false) return undefined;
  return tone === 'error' && live !== 'polite' ? 'alert' : 'status';
}

export function InlineMessage({ tone = 'neutral', children, live, id }: InlineMessageProps) {
  return (
    <div className={tone === 'neutral' ? 'inline-msg' : `inline-msg inline-msg--${tone}`} role={roleOfMessage(tone, live)} id={id}>
      <Icon name={toneIcons[tone]} size="sm" />
      <span>{children}</span>
    </div>
  );
}
