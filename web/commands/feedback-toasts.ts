// Toasts: building a record from its input, showing it within the limit, and
// dismissing it from the state and the host together.
import type { FeedbackCore } from './feedback-state';
import type { ErrorInput, ToastInput, ToastRecord } from './feedback-types';
import { toastLifetimeMs } from './toast-lifetime';

const MAX_TOASTS = 3;

export function dismissToast(core: FeedbackCore, id: string): void {
  const toasts = core.store.getState().toasts;
  if (!toasts.some((t) => t.id === id)) return;
  core.store.setState({ toasts: toasts.filter((t) => t.id !== id) });
  core.host?.dismiss(id);
}

/** Shows a toast, first dropping the one it replaces, its group's and the oldest past the limit. */
export function showToast(core: FeedbackCore, record: ToastRecord): string {
  const kept = core.store.getState().toasts.filter((t) => {
    const gone = t.id === record.replaces || (record.group !== null && t.group === record.group);
    if (gone) core.host?.dismiss(t.id);
    return !gone;
  });
  const all = [...kept, record];
  for (const dropped of all.slice(0, Math.max(0, all.length - MAX_TOASTS))) core.host?.dismiss(dropped.id);
  core.store.setState({ toasts: all.slice(-MAX_TOASTS) });
  core.host?.toast(record, () => dismissToast(core, record.id));
  return record.id;
}

export function nextToastId(core: FeedbackCore): string {
  return `toast-${++core.counter}`;
}

export function toastRecord(id: string, input: ToastInput): ToastRecord {
  const tone = input.tone ?? 'success';
  const action = input.action ?? null;
  const durationMs = toastLifetimeMs({ tone, action, durationMs: input.durationMs });
  return {
    id, tone, key: input.key, params: input.params ?? {}, action, durationMs, assertive: false,
    group: input.group ?? null, replaces: input.replaces ?? null, details: input.details ?? null,
    ...(input.icon === undefined ? {} : { icon: input.icon }),
  };
}

export function errorRecord(id: string, input: ErrorInput): ToastRecord {
  return {
    id, tone: 'error', key: input.key, params: input.params ?? {},
    action: input.retry ? { labelKey: 'common.retry', run: input.retry } : null,
    durationMs: null, assertive: true, group: input.group ?? null, replaces: input.replaces ?? null,
    details: input.details ?? null,
  };
}

function callerFrames(stack: string | undefined): string {
  const frames = (stack ?? '').split('\n').slice(1).map((line) => line.trim().replace(/\?[^\s):]*/g, ''));
  return frames.filter((f) => f !== '').slice(0, 3).join(' | ');
}

/** Logs where a generic error toast came from: its text tells the user nothing to trace. */
export function logGenericError(input: ErrorInput, log: (m: string) => void, stack: () => string | undefined): void {
  if (input.key !== 'admin.err.generic') return;
  log(`[feedback] generic error toast; operation: ${input.group ?? 'unnamed'} ${callerFrames(stack())}`);
}
