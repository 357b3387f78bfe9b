// Speaks each toast once when it first shows and withdraws it when it goes;
// passes the model's own announcements on to the live regions.
import { useEffect, useRef } from 'react';
import { announceIn, withdrawIn } from '../interaction/announcer';
import type { FeedbackModel } from './feedback-model';
import type { FeedbackState, ToastRecord } from './feedback-types';

export function useToastAnnouncements(state: FeedbackState, model: FeedbackModel, spoken: (t: ToastRecord) => string, inert = false) {
  const said = useRef(new Map<string, string>());
  const latest = useRef(spoken);
  latest.current = spoken;
  useEffect(() => {
    const now = new Set(state.toasts.map((t) => t.id));
    for (const [id, text] of said.current) {
      if (now.has(id)) continue;
      withdrawIn(document, text);
      said.current.delete(id);
    }
    if (!inert) {
      for (const t of state.toasts) {
        if (said.current.has(t.id)) continue;
        const text = latest.current(t);
        said.current.set(t.id, text);
        announceIn(document, text, t.politeness);
      }
    }
    const last = state.announcements.at(-1);
    if (last) {
      for (const a of state.announcements) announceIn(document, a.text, a.politeness);
      model.takeAnnouncements(last.seq);
    }
  }, [state, model, inert]);
}
