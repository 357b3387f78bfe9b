// Rename in place: a button showing the text, an input while editing.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { classNames } from './class-names';
import { isComposing } from './TextField';
import { useQuitCommit } from './use-quit-commit';

export type InlineEditProps = {
  readonly text: string;
  readonly editing: boolean;
  readonly aria?: string;
  readonly error?: boolean;
  readonly errorId?: string;
  readonly hint?: string;
  readonly focusKey?: string;
  readonly act?: string;
  readonly arg?: string;
  readonly onStart?: () => void;
  /** A promise it returns is what the quit flush waits for. */
  readonly onCommit?: (draft: string) => unknown;
  readonly onCancel?: () => void;
};

export function InlineEdit(p: InlineEditProps) {
  const { tt } = useI18n();
  const [draft, setDraft] = useState(p.text);
  const input = useRef<HTMLInputElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const ended = useRef(false);
  useLayoutEffect(() => {
    if (!p.editing) return;
    ended.current = false;
    setDraft(p.text);
    input.current?.focus();
    input.current?.select();
    // Only entering edit mode resets the draft, not a new text while typing.
  }, [p.editing]);
  const end = (run: () => unknown): unknown => {
    if (ended.current) return undefined;
    ended.current = true;
    return run();
  };
  useQuitCommit(p.editing, () => end(() => p.onCommit?.(draft)));
  const wasEditing = useRef(p.editing);
  useEffect(() => {
    if (wasEditing.current && !p.editing && (document.activeElement === document.body || document.activeElement === null)) button.current?.focus();
    wasEditing.current = p.editing;
  }, [p.editing]);
  if (!p.editing) {
    return (
      <button ref={button} type="button" className="inline-edit" aria-label={tt(p.aria ?? 'common.rename')} data-act={p.act} data-arg={p.arg} onClick={p.onStart}>
        <span className="u trunc" dir="auto">{p.text}</span>
        <Icon name="act.edit" size="xs" />
      </button>
    );
  }
  return (
    <input
      ref={input}
      className={classNames('inline-edit-field u', p.error && 'has-error')}
      dir="auto"
      value={draft}
      aria-label={tt(p.aria ?? 'common.rename')}
      aria-invalid={p.error ? 'true' : undefined}
      aria-describedby={p.error ? p.errorId : undefined}
      title={p.hint}
      data-focus-key={p.focusKey}
      onChange={(e) => setDraft(e.target.value)}
      onKeyDown={(e) => {
        if (isComposing(e)) return;
        if (e.key === 'Enter') {
          e.preventDefault();
          end(() => p.onCommit?.(draft));
        } else if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          setDraft(p.text);
          end(() => p.onCancel?.());
        }
      }}
      onBlur={() => end(() => p.onCommit?.(draft))}
    />
  );
}
