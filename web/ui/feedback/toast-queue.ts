// Showing a toast: it replaces one of its group, key or reference, or
// makes room by closing the oldest past the visible limit.
import { setFeedback, type FeedbackCore } from './feedback-core';
import type { ToastInput, ToastRecord } from './feedback-types';
import { toastRecordOf } from './toast-record';
import { finishToasts, startTimer } from './toast-timers';

const MAX_TOASTS = 3;

export function showToast(f: FeedbackCore, input: ToastInput): string {
  const record = toastRecordOf(input, String(++f.counter), f.options.toastDuration);
  const { toasts } = f.state;
  const replaced = toasts.find((t) =>
    (input.replaces != null && (t.id === input.replaces || t.ref === input.replaces))
    || (record.dedupeKey !== null && t.dedupeKey === record.dedupeKey)
    || (record.group !== null && t.group === record.group));
  let next: ToastRecord[];
  let gone: string[];
  if (replaced) {
    next = toasts.map((t) => (t === replaced ? record : t));
    gone = [replaced.id];
  } else {
    const kept = toasts.slice(-(MAX_TOASTS - 1));
    next = [...kept, record];
    gone = toasts.slice(0, toasts.length - kept.length).map((t) => t.id);
  }
  const callbacks = finishToasts(f, gone);
  if (input.onClose) f.closers.set(record.id, input.onClose);
  if (record.durationMs !== null) f.timers.set(record.id, { remaining: record.durationMs, startedAt: null, timeout: null, reasons: new Set() });
  setFeedback(f, { toasts: next });
  for (const c of callbacks) c();
  startTimer(f, record.id);
  return record.id;
}
