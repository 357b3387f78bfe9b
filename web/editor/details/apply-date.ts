// Runs a due or start date change from the card or its calendar: a refusal
// marks the dates in error and writes nothing.
import type { AppContainer } from '../../app/app';
import { dateChange, type DateChange, type DatedDetails, type DateRules } from './date-change';
import type { FieldWrites } from './field-writes';
import { setDatesError, setNeedsDue } from './picker-state';

export async function applyDateChange(
  app: Pick<AppContainer, 'ui'>, writes: FieldWrites, task: DatedDetails, rules: DateRules, field: 'due' | 'start', value: string | null,
): Promise<DateChange> {
  const change = dateChange(task, field, value, rules);
  if (change.kind === 'refused') {
    setDatesError(app, true);
    return change;
  }
  setDatesError(app, false);
  if (field === 'due') setNeedsDue(app, false);
  await writes.patch(change.patch, change.inverse);
  return change;
}
