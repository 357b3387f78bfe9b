// The all-day reminder time: a typed draft bound to the stored value it was
// typed over; text the parser cannot read keeps the draft and shows the error.
import { useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { TextField } from '../../../ui/kit/TextField';
import { parseTimeText } from '../../../ui/kit/time-text';

type Props = {
  readonly stored: string;
  readonly disabled: boolean;
  readonly target?: boolean;
  readonly onSave: (time: string) => boolean;
  readonly onUnreadable: () => void;
};

type Draft = { readonly text: string; readonly over: string; readonly error: boolean };

/** The clock time on an arbitrary day, so the language's time format shows it. */
const clockTime = (time: string): Date => new Date(2000, 0, 1, Number(time.slice(0, 2)), Number(time.slice(3, 5)));

export function ReminderTimeRow({ stored, disabled, target, onSave, onUnreadable }: Props) {
  const { tt, fmt } = useI18n();
  const [own, setDraft] = useState<Draft | null>(null);
  // A draft typed over a value another window has since replaced is dropped.
  const draft = own && own.over === stored ? own : null;
  const commit = () => {
    if (!draft) return;
    const time = parseTimeText(draft.text);
    if (time === null) {
      setDraft({ ...draft, error: true });
      onUnreadable();
      return;
    }
    if (onSave(time)) setDraft(null);
  };
  return (
    <SettingsRow rowId="allDayAt" label={tt('set.notif.allDayAt')} target={target} unavailable={disabled}>
      <TextField size="sm" icon="field.time" aria={tt('set.notif.allDayAt')} inputmode="numeric" cls="set-time" disabled={disabled} error={draft?.error}
        value={draft?.text ?? fmt.time(clockTime(stored))}
        onValueChange={(text) => setDraft({ text, over: stored, error: false })}
        onCommit={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') commit();
        }} />
    </SettingsRow>
  );
}
