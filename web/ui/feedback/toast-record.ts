// A toast as the model holds it: its lifetime, politeness and undo mark, from what the caller asked.
import { K } from '../../core/k';
import type { FeedbackModelOptions, ToastInput, ToastRecord } from './feedback-types';

const isUndo = (input: ToastInput) =>
  Boolean(input.action && (input.action.kind === 'undo' || (input.action.kind === undefined && input.action.labelKey === 'common.undo')));

/** How long a toast lives; null while it waits to be closed. */
export function toastDurationOf(input: ToastInput, rule?: FeedbackModelOptions['toastDuration']): number | null {
  const tone = input.tone ?? 'info';
  if (tone === 'error' || input.untilClosed === true) return null;
  const chosen = rule?.(input);
  if (chosen !== undefined && chosen !== null) return chosen;
  if (input.durationMs !== undefined && input.durationMs !== null) return input.durationMs;
  return isUndo(input) ? K.toastUndoMs : tone === 'warning' ? K.toastWarnMs : K.toastMs;
}

export function toastRecordOf(input: ToastInput, id: string, rule?: FeedbackModelOptions['toastDuration']): ToastRecord {
  const durationMs = toastDurationOf(input, rule);
  const tone = input.tone ?? 'info';
  return {
    id, ref: input.id ?? null, tone, key: input.key, params: input.params ?? {}, icon: input.icon ?? null,
    action: input.action ?? null, undo: isUndo(input), durationMs, timerS: durationMs === null ? null : durationMs / 1000, timerKey: 0,
    politeness: tone === 'error' || input.assertive ? 'assertive' : 'polite',
    group: input.group ?? null, dedupeKey: input.dedupeKey ?? null, details: input.details ?? null,
  };
}
