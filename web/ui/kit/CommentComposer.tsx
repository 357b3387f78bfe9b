// The one-line box that writes a comment, with its send and retry buttons.
import { useId, useRef, useState, type KeyboardEvent } from 'react';
import { AutosizeTextArea } from './AutosizeTextArea';
import { Button } from './Button';
import { classNames } from './class-names';

export type CommentComposerProps = {
  /** The text when the caller owns it; otherwise the composer keeps its own. */
  readonly value?: string;
  readonly placeholder?: string;
  readonly aria: string;
  /** Already translated: why the last send failed. */
  readonly error?: string;
  readonly blocked?: boolean;
  readonly busy?: boolean;
  readonly submitLabel: string;
  readonly retryLabel?: string;
  readonly describedBy?: string;
  readonly onValueChange?: (text: string) => void;
  readonly onSubmit: (text: string) => void;
  readonly onRetry?: () => void;
};

/** Whether a send goes ahead: never for blank text, when blocked or while busy. */
export const canSend = (text: string, blocked?: boolean, busy?: boolean): boolean => text.trim() !== '' && !blocked && !busy;

export function CommentComposer(p: CommentComposerProps) {
  const [own, setOwn] = useState('');
  const text = p.value ?? own;
  const area = useRef<HTMLTextAreaElement>(null);
  const errorId = useId();
  const send = () => { if (canSend(text, p.blocked, p.busy)) p.onSubmit(text); };
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      send();
    } else if (e.key === 'Escape' && text !== '') {
      e.preventDefault();
      e.stopPropagation();
      area.current?.blur();
    }
  };
  const described = [p.describedBy, p.error ? errorId : undefined].filter(Boolean).join(' ') || undefined;
  const inert = text.trim() === '' || p.blocked;
  return (
    <>
      <div className={classNames('comment-composer', p.error && 'has-error')}>
        <AutosizeTextArea
          rows={1} value={text} placeholder={p.placeholder} aria={p.aria} describedBy={described} error={Boolean(p.error)} textRef={area}
          onValueChange={(next) => { setOwn(next); p.onValueChange?.(next); }} onKeyDown={onKeyDown}
        />
        <Button
          size="sm" variant={p.error ? 'primary' : 'secondary'} icon="act.send" aria={p.submitLabel} tip={p.submitLabel} loading={p.busy}
          ariaDisabled={inert} onClick={send}
        />
      </div>
      {p.error ? (
        <div className="row row--8 comment-error">
          <span id={errorId} className="t-caption t-danger">{p.error}</span>
          {p.onRetry ? <Button size="sm" variant="tertiary" icon="act.retry" label={p.retryLabel} onClick={p.onRetry} /> : null}
        </div>
      ) : null}
    </>
  );
}
