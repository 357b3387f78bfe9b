// The sticky windows' quick-add field: Enter adds the text; a failed add puts
// it back when the field is still empty.
import { useState, type Ref } from 'react';
import type { RunOutcome } from '../../commands/run-types';

export function StickyQuickAdd({ placeholder, add, primaryRef, disabled }: {
  readonly placeholder: string;
  readonly add: (text: string) => Promise<RunOutcome>;
  readonly primaryRef?: Ref<HTMLElement | null> | undefined;
  readonly disabled?: boolean;
}) {
  const [text, setText] = useState('');
  const submit = async () => {
    const value = text;
    if (value.trim() === '' || disabled) return;
    setText('');
    const outcome = await add(value);
    if (!outcome.ok) setText((now) => (now === '' ? value : now));
  };
  return (
    <div className="win-qa">
      <input className="input input--sm" type="text" value={text} placeholder={placeholder} aria-label={placeholder} data-window-primary=""
        ref={primaryRef as Ref<HTMLInputElement>} disabled={disabled}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter' || e.nativeEvent.isComposing) return;
          e.preventDefault();
          void submit();
        }} />
    </div>
  );
}
