// The plain state behind a window's feedback model: what is shown, who
// listens, each toast's countdown and close callback, and the clock.
import type { FeedbackModelOptions, FeedbackState, PauseReason, ToastRecord } from './feedback-types';

export type ToastTimer = { remaining: number; startedAt: number | null; timeout: ReturnType<typeof setTimeout> | null; reasons: Set<PauseReason> };

export type FeedbackCore = {
  readonly options: FeedbackModelOptions;
  state: FeedbackState;
  readonly listeners: Set<() => void>;
  readonly timers: Map<string, ToastTimer>;
  readonly closers: Map<string, () => void>;
  /** Null until a clock is connected: no countdown runs without one. */
  clock: (() => number) | null;
  hidden: boolean;
  counter: number;
  seq: number;
};

export const createFeedbackCore = (options: FeedbackModelOptions): FeedbackCore => ({
  options,
  state: { toasts: [], banners: [], closed: [], announcements: [] },
  listeners: new Set(),
  timers: new Map(),
  closers: new Map(),
  clock: null,
  hidden: false,
  counter: 0,
  seq: 0,
});

export function setFeedback(f: FeedbackCore, next: Partial<FeedbackState>): void {
  f.state = { ...f.state, ...next };
  for (const l of [...f.listeners]) l();
}

export const patchToast = (f: FeedbackCore, id: string, patch: Partial<ToastRecord>) =>
  setFeedback(f, { toasts: f.state.toasts.map((t) => (t.id === id ? { ...t, ...patch } : t)) });
