// The inline title field of a row: Enter or leaving commits, Escape cancels,
// a blank value cancels, and a commit is sent once.
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useQuitCommit } from '../../ui/kit/use-quit-commit';

export type RenameFieldProps = {
  readonly value: string;
  /** Already translated. */
  readonly label: string;
  /** A promise it returns is what the quit flush waits for. */
  readonly onCommit: (title: string) => unknown;
  readonly onCancel: () => void;
};

/** One line of plain text: line breaks become spaces, the ends are trimmed. */
export const renameText = (raw: string): string => raw.replace(/[\r\n]+/g, ' ').trim();

export function RenameField({ value, label, onCommit, onCancel }: RenameFieldProps) {
  const ref = useRef<HTMLInputElement>(null);
  const settled = useRef(false);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  const settle = (commit: boolean): unknown => {
    if (settled.current) return undefined;
    settled.current = true;
    const text = renameText(ref.current?.value ?? '');
    if (!commit || text === '' || text === value) return onCancel();
    return onCommit(text);
  };
  useQuitCommit(true, () => settle(true));
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    // Keys that confirm a composition belong to the input method.
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    e.stopPropagation();
    if (e.key === 'Enter') {
      e.preventDefault();
      settle(true);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      settle(false);
    }
  };
  return (
    <input
      ref={ref}
      className="input task-row__rename"
      type="text"
      dir="auto"
      defaultValue={value}
      aria-label={label}
      onKeyDown={onKeyDown}
      onBlur={() => settle(true)}
      onClick={(e) => e.stopPropagation()}
    />
  );
}
