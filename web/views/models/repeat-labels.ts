// The texts of a repeating task in a view: the short frequency ("Every 2
// weeks") and the full rule, and how many occurrences an open task has missed
// before today.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import { missedOccurrences } from '../../core/recurrence/series';
import { repeatLabel, repeatShort } from './repeat-label';

type RepeatingTask = Parameters<typeof missedOccurrences>[0];

/** A view hook: the repeat texts and missed count of a task, in the window's language and clock. */
export function useRepeatLabels() {
  const app = useApp();
  const i18n = useI18n();
  return useMemo(() => ({
    repeat(task: { readonly recurrence?: RecurrenceRule | null }) {
      const rule = task.recurrence;
      return rule ? { short: repeatShort(i18n, rule), full: repeatLabel(i18n, rule) } : null;
    },
    missed: (task: RepeatingTask): number => missedOccurrences(task, app.platform.clock.now()),
  }), [app, i18n]);
}
