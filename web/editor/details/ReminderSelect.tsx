// The reminder of a timed due date: a select showing when it fires, with a
// menu of the offsets.
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import type { I18n } from '../../i18n/i18n';
import { reminderTime } from './date-change';
import { timeText } from './date-text';
import { TextSelect } from './TextSelect';

export function reminderLabel(i18n: Pick<I18n, 'tt' | 'fmt'>, offset: number | null): string {
  if (offset === null) return i18n.tt('common.none');
  if (offset === 0) return i18n.tt('date.reminderDue');
  if (offset === 1440) return i18n.tt('date.reminderDayBefore');
  return i18n.tt('date.reminderBefore', { duration: i18n.fmt.dur(offset) });
}

type Props = {
  readonly dueTime: string;
  readonly offset: number | null;
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly onPick: (offset: number | null) => void;
};

const valueOf = (offset: number | null) => (offset === null ? 'none' : String(offset));

export function ReminderSelect(p: Props) {
  const i18n = useI18n();
  const offsets = K.reminderOffsetsMin as readonly (number | null)[];
  const shown = p.offset === null ? i18n.tt('common.none') : i18n.tt('date.reminderAt', { t: timeText(i18n, reminderTime(p.dueTime, p.offset)) });
  return (
    <TextSelect id="anchor-due-reminder" icon="field.reminder" shown={shown}
      options={offsets.map((o) => ({ value: valueOf(o), text: reminderLabel(i18n, o) }))} selected={valueOf(p.offset)}
      child open={p.open} onOpenChange={p.onOpenChange} onPick={(v) => p.onPick(v === 'none' ? null : Number(v))} />
  );
}
