// A toast as the model holds it: its lifetime, politeness and undo mark, from what the caller asked.
import { isUndoAction, toastLifetimeMs } from '../../commands/toast-lifetime';
import type { FeedbackModelOptions, ToastInput, ToastRecord } from './feedback-types';

/** How long a toast lives, the window's own rule first; null while it waits to be closed. */
export function toastDurationOf(input: ToastInput, rule?: FeedbackModelOptions['toastDuration']): number | null {
  if (input.tone === 'error') return null;
  return rule?.(input) ?? toastLifetimeMs(input);
}

export function toastRecordOf(input: ToastInput, id: string, rule?: FeedbackModelOptions['toastDuration']): ToastRecord {
  const durationMs = toastDurationOf(input, rule);
  const tone = input.tone ?? 'info';
  return {
    id, ref: input.id ?? null, tone, key: input.key, params: input.params ?? {}, icon: input.icon ?? null,
    action: input.action ?? null, undo: isUndoAction(input.action), durationMs, timerS: durationMs === null ? null : durationMs / 1000, timerKey: 0,
    politeness: tone === 'error' || input.assertive ? 'assertive' : 'polite',
    group: input.group ?? null, dedupeKey: input.dedupeKey ?? null, details: input.details ?? null,
  };
}
