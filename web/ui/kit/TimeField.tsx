// A small text field for a time of day; commits the parsed "HH:MM" or null.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { parseTimeText } from './time-text';

export type TimeFieldProps = {
  readonly value: string | null;
  readonly label?: string;
  readonly size?: 'sm' | 'md';
  readonly id?: string;
  readonly onCommit: (time: string | null) => void;
  readonly onFocus?: () => void;
};

export function TimeField({ value, label = 'date.time', size = 'sm', id, onCommit, onFocus }: TimeFieldProps) {
  const { tt } = useI18n();
  const [text, setText] = useState<string | null>(null);
  const commit = () => {
    if (text === null) return;
    setText(null);
    onCommit(parseTimeText(text));
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter' && !e.nativeEvent.isComposing) commit();
  };
  return (
    <label className={`input input--${size}`}>
      <Icon name="field.time" size="sm" />
      <input id={id} inputMode="numeric" aria-label={tt(label)} value={text ?? value ?? ''}
        onChange={(e) => setText(e.target.value)} onBlur={commit} onKeyDown={onKeyDown} onFocus={onFocus} />
    </label>
  );
}
