// A minutes field of the focus settings: what is typed is checked against
// its range on commit; a refused value shows the range and writes nothing.
import { useRef, useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { settingInRange, type SettingRange } from '../../../core/timer/focus-settings';
import { InlineMessage } from '../../../ui/kit/InlineMessage';
import { NumberField } from '../../../ui/kit/NumberField';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { readInteger } from '../../../ui/kit/number-steps';
import { clearSavedFlashes } from '../saved-flash';

type Props = {
  readonly rowId: string;
  readonly label: string;
  readonly desc: string;
  readonly range: SettingRange;
  readonly value: number;
  readonly disabled?: boolean;
  readonly unavailable?: boolean;
  readonly sub?: boolean;
  readonly target?: boolean;
  readonly onSave: (value: number) => void;
};

type Draft = { readonly text: string; readonly invalid: boolean };

export function RangeNumberRow(p: Props) {
  const { tt, fmt, parse } = useI18n();
  const [draft, setDraft] = useState<Draft | null>(null);
  // The newest text, ahead of the render: the steppers commit right after they write.
  const latest = useRef<string | null>(null);
  const shown = draft?.text ?? fmt.num(p.value, { useGrouping: false });
  const onValueChange = (text: string) => {
    latest.current = text;
    setDraft({ text, invalid: false });
  };
  const commit = () => {
    const text = latest.current;
    if (text === null) return;
    const typed = readInteger(text, parse.number);
    const value = settingInRange(p.range, typed);
    if (value === null) {
      setDraft({ text: parse.number(text) === undefined ? '' : text, invalid: true });
      clearSavedFlashes();
      return;
    }
    latest.current = null;
    setDraft(null);
    if (value !== p.value) p.onSave(value);
  };
  const messageId = `${p.rowId}-range`;
  return (
    <>
      <SettingsRow rowId={p.rowId} label={p.label} desc={p.desc} sub={p.sub} target={p.target} unavailable={p.unavailable}>
        <NumberField aria={p.label} value={shown} unit={tt('unit.min')} width={136} min={p.range.min} max={p.range.max}
          error={draft?.invalid} disabled={p.disabled} describedBy={draft?.invalid ? messageId : undefined}
          onValueChange={onValueChange} onCommit={commit} />
      </SettingsRow>
      {draft?.invalid ? (
        <InlineMessage tone="error" id={messageId}>
          {tt('set.focus.range', { min: fmt.num(p.range.min), max: fmt.num(p.range.max) })}
        </InlineMessage>
      ) : null}
    </>
  );
}
