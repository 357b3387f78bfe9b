// Toast countdowns: they run only with a clock, a visible page and no
// pause reason; a countdown that comes back gets at least the restart minimum.
import { K } from '../../core/k';
import { patchToast, setFeedback, type FeedbackCore, type ToastTimer } from './feedback-core';
import type { PauseReason } from './feedback-types';

const canRun = (f: FeedbackCore, timer: ToastTimer) => !f.options.inert && f.clock !== null && !f.hidden && timer.reasons.size === 0;

export function startTimer(f: FeedbackCore, id: string): void {
  const timer = f.timers.get(id);
  if (!timer || timer.timeout !== null || !canRun(f, timer) || !f.clock) return;
  timer.startedAt = f.clock();
  timer.timeout = setTimeout(() => removeToasts(f, [id]), Math.max(0, timer.remaining));
}

function stopTimer(f: FeedbackCore, id: string): void {
  const timer = f.timers.get(id);
  if (!timer || timer.timeout === null) return;
  clearTimeout(timer.timeout);
  timer.timeout = null;
  if (f.clock && timer.startedAt !== null) timer.remaining -= f.clock() - timer.startedAt;
  timer.startedAt = null;
}

// A countdown that comes back gets at least the restart minimum, and its bar starts over.
function restartTimer(f: FeedbackCore, id: string): void {
  const timer = f.timers.get(id);
  if (!timer || !canRun(f, timer)) return;
  if (timer.remaining < K.toastRestartMinMs) {
    timer.remaining = K.toastRestartMinMs;
    const t = f.state.toasts.find((x) => x.id === id);
    if (t) patchToast(f, id, { timerKey: t.timerKey + 1, timerS: K.toastRestartMinMs / 1000 });
  }
  startTimer(f, id);
}

/** Ends the toasts' countdowns; answers their close callbacks, to run once the state is set. */
export function finishToasts(f: FeedbackCore, ids: readonly string[]): (() => void)[] {
  const callbacks: (() => void)[] = [];
  for (const id of ids) {
    stopTimer(f, id);
    f.timers.delete(id);
    const close = f.closers.get(id);
    f.closers.delete(id);
    if (close) callbacks.push(close);
  }
  return callbacks;
}

export function removeToasts(f: FeedbackCore, ids: readonly string[]): void {
  const gone = ids.filter((id) => f.state.toasts.some((t) => t.id === id));
  if (gone.length === 0) return;
  const callbacks = finishToasts(f, gone);
  setFeedback(f, { toasts: f.state.toasts.filter((t) => !gone.includes(t.id)) });
  for (const c of callbacks) c();
}

export function pauseToast(f: FeedbackCore, id: string, reason: PauseReason): void {
  const timer = f.timers.get(id);
  if (!timer) return;
  stopTimer(f, id);
  timer.reasons.add(reason);
}

export function resumeToast(f: FeedbackCore, id: string, reason: PauseReason): void {
  const timer = f.timers.get(id);
  if (!timer || !timer.reasons.delete(reason)) return;
  if (timer.reasons.size === 0) restartTimer(f, id);
}

export function setHidden(f: FeedbackCore, next: boolean): void {
  if (next === f.hidden) return;
  if (next) for (const id of f.timers.keys()) stopTimer(f, id);
  f.hidden = next;
  if (!next) for (const id of [...f.timers.keys()]) restartTimer(f, id);
}

export function connectClock(f: FeedbackCore, next: (() => number) | null): void {
  for (const id of f.timers.keys()) stopTimer(f, id);
  f.clock = next;
  for (const id of [...f.timers.keys()]) restartTimer(f, id);
}
