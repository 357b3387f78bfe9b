// The text of a quick-add field and what it keeps as typed: parsing at the
// current instant, keeping chips as words, and the short busy mark.
import { useEffect, useRef, useState } from 'react';
import { K } from '../../core/k';
import { parseQuickAdd, type QuickAddResult } from '../../core/quick-add';
import { quickAddChips, type QuickAddChips } from '../models/quick-add-chips';

export type QuickAddDraft = { readonly text: string; readonly literal: readonly string[] };

export type ParsedText =
  | { readonly kind: 'blank' }
  | { readonly kind: 'failed' }
  | { readonly kind: 'parsed'; readonly parse: QuickAddResult; readonly chips: QuickAddChips };

export function parseDraft(draft: QuickAddDraft, now: Date): ParsedText {
  if (draft.text.trim() === '') return { kind: 'blank' };
  try {
    const parse = parseQuickAdd(draft.text, { now: now.toISOString(), literal: draft.literal });
    return { kind: 'parsed', parse, chips: quickAddChips(parse) };
  } catch {
    return { kind: 'failed' };
  }
}

/** A kept piece stays kept only while the text still holds it. */
export function withText(draft: QuickAddDraft, text: string): QuickAddDraft {
  return { text, literal: text === '' ? [] : draft.literal.filter((piece) => text.includes(piece)) };
}

export function keepPieces(draft: QuickAddDraft, pieces: readonly string[]): QuickAddDraft {
  return { text: draft.text, literal: [...new Set([...draft.literal, ...pieces])] };
}

/** Every piece a parse without kept pieces recognises; null when that parse fails. */
export function keepEverything(draft: QuickAddDraft, now: Date): QuickAddDraft | null {
  const fresh = parseDraft({ text: draft.text, literal: [] }, now);
  if (fresh.kind === 'failed') return null;
  if (fresh.kind === 'blank') return draft;
  return { text: draft.text, literal: fresh.parse.tokens.map((t) => t.raw) };
}

/** A quick-add field's keep actions: one chip's words as typed, or every token the parse found. */
export function keepActions(draft: QuickAddDraft, chips: QuickAddChips | null, now: () => Date, set: (next: QuickAddDraft) => void, fail: () => void) {
  return {
    onKeep: (_token: unknown, index: number) => set(keepPieces(draft, chips?.tokens[index]?.literal ?? [])),
    onKeepAll: () => {
      const next = keepEverything(draft, now());
      if (next === null) fail();
      else set(next);
    },
  };
}

/** True for K.quickAddAnnounceMs after each change. */
export function usePreviewBusy(): readonly [boolean, () => void, () => void] {
  const [busy, setBusy] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
  }, []);
  const mark = () => {
    setBusy(true);
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      setBusy(false);
    }, K.quickAddAnnounceMs);
  };
  const clear = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    setBusy(false);
  };
  return [busy, mark, clear] as const;
}
