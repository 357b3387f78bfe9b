// A window's toasts, banners and announcements as plain data with timers:
// how long a toast lives, which toasts make room, which banner wins.
import { K } from '../../core/k';
import {
  bannerDefaults, defaultBannerPriority,
  type BannerInput, type BannerRecord, type FeedbackModelOptions, type FeedbackState,
  type PauseReason, type Politeness, type ToastInput, type ToastRecord,
} from './feedback-types';

const MAX_TOASTS = 3;

type Timer = { remaining: number; startedAt: number | null; timeout: ReturnType<typeof setTimeout> | null; reasons: Set<PauseReason> };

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

/** The banner to show: the first by priority among those not closed; earlier wins a tie. */
export function activeBannerOf(state: FeedbackState, priority: readonly string[]): BannerRecord | null {
  const rank = (kind: string) => {
    const i = priority.indexOf(kind);
    return i < 0 ? priority.length : i;
  };
  let best: BannerRecord | null = null;
  for (const b of state.banners) {
    if (state.closed.includes(b.kind)) continue;
    if (!best || rank(b.kind) < rank(best.kind)) best = b;
  }
  return best;
}

export type FeedbackModel = ReturnType<typeof createFeedbackModel>;

export function createFeedbackModel(options: FeedbackModelOptions = {}) {
  let state: FeedbackState = { toasts: [], banners: [], closed: [], announcements: [] };
  const listeners = new Set<() => void>();
  const timers = new Map<string, Timer>();
  const closers = new Map<string, () => void>();
  let clock: (() => number) | null = null;
  let hidden = false;
  let counter = 0;
  let seq = 0;
  const priority = options.bannerPriority ?? defaultBannerPriority;

  const set = (next: Partial<FeedbackState>) => {
    state = { ...state, ...next };
    for (const l of [...listeners]) l();
  };
  const patchToast = (id: string, patch: Partial<ToastRecord>) =>
    set({ toasts: state.toasts.map((t) => (t.id === id ? { ...t, ...patch } : t)) });
  const canRun = (timer: Timer) => !options.inert && clock !== null && !hidden && timer.reasons.size === 0;

  function start(id: string): void {
    const timer = timers.get(id);
    if (!timer || timer.timeout !== null || !canRun(timer) || !clock) return;
    timer.startedAt = clock();
    timer.timeout = setTimeout(() => remove([id]), Math.max(0, timer.remaining));
  }

  function stop(id: string): void {
    const timer = timers.get(id);
    if (!timer || timer.timeout === null) return;
    clearTimeout(timer.timeout);
    timer.timeout = null;
    if (clock && timer.startedAt !== null) timer.remaining -= clock() - timer.startedAt;
    timer.startedAt = null;
  }

  // A countdown that comes back gets at least the restart minimum, and its bar starts over.
  function restart(id: string): void {
    const timer = timers.get(id);
    if (!timer || !canRun(timer)) return;
    if (timer.remaining < K.toastRestartMinMs) {
      timer.remaining = K.toastRestartMinMs;
      const t = state.toasts.find((x) => x.id === id);
      if (t) patchToast(id, { timerKey: t.timerKey + 1, timerS: K.toastRestartMinMs / 1000 });
    }
    start(id);
  }

  function finish(ids: readonly string[]): (() => void)[] {
    const callbacks: (() => void)[] = [];
    for (const id of ids) {
      stop(id);
      timers.delete(id);
      const close = closers.get(id);
      closers.delete(id);
      if (close) callbacks.push(close);
    }
    return callbacks;
  }

  function remove(ids: readonly string[]): void {
    const gone = ids.filter((id) => state.toasts.some((t) => t.id === id));
    if (gone.length === 0) return;
    const callbacks = finish(gone);
    set({ toasts: state.toasts.filter((t) => !gone.includes(t.id)) });
    for (const c of callbacks) c();
  }

  function recordOf(input: ToastInput): ToastRecord {
    const durationMs = toastDurationOf(input, options.toastDuration);
    const tone = input.tone ?? 'info';
    return {
      id: String(++counter), ref: input.id ?? null, tone, key: input.key, params: input.params ?? {}, icon: input.icon ?? null,
      action: input.action ?? null, undo: isUndo(input), durationMs, timerS: durationMs === null ? null : durationMs / 1000, timerKey: 0,
      politeness: tone === 'error' || input.assertive ? 'assertive' : 'polite',
      group: input.group ?? null, dedupeKey: input.dedupeKey ?? null, details: input.details ?? null,
    };
  }

  function toast(input: ToastInput): string {
    const record = recordOf(input);
    const replaced = state.toasts.find((t) =>
      (input.replaces != null && (t.id === input.replaces || t.ref === input.replaces))
      || (record.dedupeKey !== null && t.dedupeKey === record.dedupeKey)
      || (record.group !== null && t.group === record.group));
    let next: ToastRecord[];
    let gone: string[];
    if (replaced) {
      next = state.toasts.map((t) => (t === replaced ? record : t));
      gone = [replaced.id];
    } else {
      const kept = state.toasts.slice(-(MAX_TOASTS - 1));
      next = [...kept, record];
      gone = state.toasts.slice(0, state.toasts.length - kept.length).map((t) => t.id);
    }
    const callbacks = finish(gone);
    if (input.onClose) closers.set(record.id, input.onClose);
    if (record.durationMs !== null) timers.set(record.id, { remaining: record.durationMs, startedAt: null, timeout: null, reasons: new Set() });
    set({ toasts: next });
    for (const c of callbacks) c();
    start(record.id);
    return record.id;
  }

  const idsOf = (idOrRef: string) => state.toasts.filter((t) => t.id === idOrRef || t.ref === idOrRef).map((t) => t.id);

  function banner(kind: string, input: BannerInput): void {
    const d = bannerDefaults(kind);
    const record: BannerRecord = {
      kind, key: input.key, params: input.params ?? {}, action: input.action ?? null, tone: input.tone ?? d.tone,
      icon: input.icon ?? d.icon, dismissible: input.dismissible ?? d.dismissible, progress: input.progress ?? null,
    };
    const exists = state.banners.some((b) => b.kind === kind);
    set({ banners: exists ? state.banners.map((b) => (b.kind === kind ? record : b)) : [...state.banners, record] });
  }

  return {
    getState: () => state,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    toast,
    dismiss: (idOrRef: string) => remove(idsOf(idOrRef)),
    runAction(id: string) {
      const t = state.toasts.find((x) => x.id === id);
      if (!t) return;
      t.action?.run();
      remove([id]);
    },
    banner,
    clearBanner: (kind: string) => {
      if (state.banners.some((b) => b.kind === kind)) set({ banners: state.banners.filter((b) => b.kind !== kind) });
    },
    closeBanner(kind: string) {
      const b = state.banners.find((x) => x.kind === kind);
      if (!b || !b.dismissible || state.closed.includes(kind)) return;
      set({ closed: [...state.closed, kind] });
    },
    activeBanner: () => activeBannerOf(state, priority),
    announce(text: string, politeness: Politeness = 'polite') {
      if (text.trim() === '') return;
      set({ announcements: [...state.announcements, { seq: ++seq, text, politeness }] });
    },
    takeAnnouncements(upTo: number) {
      if (state.announcements.some((a) => a.seq <= upTo)) set({ announcements: state.announcements.filter((a) => a.seq > upTo) });
    },
    pause(id: string, reason: PauseReason) {
      const timer = timers.get(id);
      if (!timer) return;
      stop(id);
      timer.reasons.add(reason);
    },
    resume(id: string, reason: PauseReason) {
      const timer = timers.get(id);
      if (!timer || !timer.reasons.delete(reason)) return;
      if (timer.reasons.size === 0) restart(id);
    },
    setHidden(next: boolean) {
      if (next === hidden) return;
      if (next) for (const id of timers.keys()) stop(id);
      hidden = next;
      if (!next) for (const id of [...timers.keys()]) restart(id);
    },
    connect(next: (() => number) | null) {
      for (const id of timers.keys()) stop(id);
      clock = next;
      for (const id of [...timers.keys()]) restart(id);
    },
  };
}
