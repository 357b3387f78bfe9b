// The small dialog that sets a task's total time spent, by a duration typed
// as "1 h 30 min", "90" or the like.
import { useEffect, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { parseDuration } from '../../core/duration';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { TextField } from '../../ui/kit/TextField';

export type TimeEditDialogProps = {
  readonly title: string;
  readonly spentMin: number;
  readonly focus?: boolean;
  readonly onSave: (totalSeconds: number) => void;
  readonly onClose: () => void;
};

const FIELD_ID = 'time-edit-spent';

export function TimeEditDialog(p: TimeEditDialogProps) {
  const i18n = useI18n();
  const [start] = useState(() => i18n.fmt.dur(p.spentMin));
  const [text, setText] = useState(start);
  const seconds = parseDuration(text);
  useEffect(() => {
    // The starting text is selected, so typing replaces it.
    const frame = requestAnimationFrame(() => (document.getElementById(FIELD_ID) as HTMLInputElement | null)?.select());
    return () => cancelAnimationFrame(frame);
  }, []);
  const save = () => { if (seconds !== null) p.onSave(seconds); };
  return (
    <Dialog title="time.edit" desc={i18n.tt('time.editDesc', { title: p.title })} size="sm" id="timeEdit" focus={p.focus}
      isDirty={text !== start} onSubmit={save} onClose={() => p.onClose()}
      footer={<FormActions secondary={<Button label={i18n.tt('common.cancel')} onClick={p.onClose} />}
        primary={<Button variant="primary" label={i18n.tt('common.save')} act="saveTime" ariaDisabled={seconds === null} onClick={save} />} />}>
      <div className="col col--12">
        <FormField label={i18n.tt('time.spent')} for={FIELD_ID}
          hint={seconds === null ? undefined : i18n.tt('time.editHint', { a: i18n.fmt.dur(90), b: 90 })}
          error={seconds === null ? i18n.tt('estimate.error', { a: i18n.fmt.dur(45), b: i18n.fmt.dur(90) }) : undefined}>
          <TextField id={FIELD_ID} value={text} error={seconds === null} onValueChange={setText} />
        </FormField>
        <p className="t-caption t-secondary">{i18n.tt('time.editNote')}</p>
      </div>
    </Dialog>
  );
}
