// Moves focus where the AI session asks after each render, then clears the ask.
import { useEffect } from 'react';
import type { AiFocus } from './ai-session';

function targetOf(focus: AiFocus, card: HTMLElement | null): HTMLElement | null | 'done' {
  const doc = globalThis.document;
  const q = (root: ParentNode | null | undefined, sel: string) => root?.querySelector<HTMLElement>(sel) ?? null;
  switch (focus.to) {
    case 'cancel': return q(card, '[data-act="aiCancel"]');
    case 'retry': return q(card, '.ai-actions button');
    case 'allow': return q(card, '[data-act="aiAllow"]');
    case 'suggest': return q(card, `[data-cap="${focus.cap}"]`);
    case 'callout': return q(card, '.ai-suggest__title');
    case 'aisub': {
      q(doc, '#sec-sub')?.scrollIntoView?.({ block: 'nearest' });
      return q(doc, '#h-aisub');
    }
    case 'row': return [...doc.querySelectorAll<HTMLElement>('#sec-sub [data-task-id]')].find((el) => el.dataset.taskId === focus.id) ?? null;
    case 'importance': {
      const level = q(doc, '[data-arg^="imp:"][aria-checked="true"]') ?? q(card, '[data-cap="priority"]');
      level?.focus();
      return 'done';
    }
  }
}

/** Tries the ask after every render until its element exists; onDone clears it. */
export function useAiFocus(focus: AiFocus | null, card: () => HTMLElement | null, onDone: () => void): void {
  useEffect(() => {
    if (focus === null) return;
    const target = targetOf(focus, card());
    if (target === null) return;
    if (target !== 'done') target.focus();
    onDone();
  });
}
