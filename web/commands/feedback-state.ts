// The feedback store's private record: its state, the attached host and the
// announcements waiting for one. Each feedback part works on this record.
import type { StateStore } from '../store/state-store';
import type { FeedbackHost, FeedbackState } from './feedback-types';

export interface FeedbackCore {
  readonly store: StateStore<FeedbackState>;
  host: FeedbackHost | null;
  queued: { text: string; politeness: 'polite' | 'assertive' }[];
  counter: number;
}

/** Hands every held toast, banner and announcement to a newly attached host. */
export function replayToHost(core: FeedbackCore, next: FeedbackHost, dismiss: (id: string) => void): void {
  const state = core.store.getState();
  for (const t of state.toasts) next.toast(t, () => dismiss(t.id));
  for (const b of state.banners) next.banner(b);
  for (const a of core.queued) next.announce(a.text, a.politeness);
  core.queued = [];
}
