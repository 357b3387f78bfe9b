// A window's toasts, banners and announcements as plain data with timers:
// how long a toast lives, which toasts make room, which banner wins. The
// toast queue and countdowns live beside it over one core record.
import { createFeedbackCore, setFeedback, type FeedbackCore } from './feedback-core';
import {
  bannerDefaults, defaultBannerPriority,
  type BannerInput, type BannerRecord, type FeedbackModelOptions, type FeedbackState, type PauseReason, type Politeness, type ToastInput,
} from './feedback-types';
import { showToast } from './toast-queue';
import { connectClock, pauseToast, removeToasts, resumeToast, setHidden } from './toast-timers';

export { toastDurationOf } from './toast-record';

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

function setBanner(f: FeedbackCore, kind: string, input: BannerInput): void {
  const d = bannerDefaults(kind);
  const record: BannerRecord = {
    kind, key: input.key, params: input.params ?? {}, action: input.action ?? null, tone: input.tone ?? d.tone,
    icon: input.icon ?? d.icon, dismissible: input.dismissible ?? d.dismissible, progress: input.progress ?? null,
  };
  const { banners } = f.state;
  const exists = banners.some((b) => b.kind === kind);
  setFeedback(f, { banners: exists ? banners.map((b) => (b.kind === kind ? record : b)) : [...banners, record] });
}

function closeBanner(f: FeedbackCore, kind: string): void {
  const b = f.state.banners.find((x) => x.kind === kind);
  if (!b || !b.dismissible || f.state.closed.includes(kind)) return;
  setFeedback(f, { closed: [...f.state.closed, kind] });
}

const idsOf = (f: FeedbackCore, idOrRef: string) => f.state.toasts.filter((t) => t.id === idOrRef || t.ref === idOrRef).map((t) => t.id);

export type FeedbackModel = ReturnType<typeof createFeedbackModel>;

export function createFeedbackModel(options: FeedbackModelOptions = {}) {
  const f = createFeedbackCore(options);
  const priority = options.bannerPriority ?? defaultBannerPriority;
  return {
    getState: (): FeedbackState => f.state,
    subscribe(listener: () => void) {
      f.listeners.add(listener);
      return () => void f.listeners.delete(listener);
    },
    toast: (input: ToastInput) => showToast(f, input),
    dismiss: (idOrRef: string) => removeToasts(f, idsOf(f, idOrRef)),
    runAction(id: string) {
      const t = f.state.toasts.find((x) => x.id === id);
      if (!t) return;
      t.action?.run();
      removeToasts(f, [id]);
    },
    banner: (kind: string, input: BannerInput) => setBanner(f, kind, input),
    clearBanner: (kind: string) => {
      if (f.state.banners.some((b) => b.kind === kind)) setFeedback(f, { banners: f.state.banners.filter((b) => b.kind !== kind) });
    },
    closeBanner: (kind: string) => closeBanner(f, kind),
    activeBanner: () => activeBannerOf(f.state, priority),
    announce(text: string, politeness: Politeness = 'polite') {
      if (text.trim() === '') return;
      setFeedback(f, { announcements: [...f.state.announcements, { seq: ++f.seq, text, politeness }] });
    },
    takeAnnouncements(upTo: number) {
      const { announcements } = f.state;
      if (announcements.some((a) => a.seq <= upTo)) setFeedback(f, { announcements: announcements.filter((a) => a.seq > upTo) });
    },
    pause: (id: string, reason: PauseReason) => pauseToast(f, id, reason),
    resume: (id: string, reason: PauseReason) => resumeToast(f, id, reason),
    setHidden: (next: boolean) => setHidden(f, next),
    connect: (next: (() => number) | null) => connectClock(f, next),
  };
}
