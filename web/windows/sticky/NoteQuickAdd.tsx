// The sticky list window's quick add: the workspace's quick-add field with
// its live chips, a draft kept per list while the app lives, and the add,
// which gives the text back to a field that is still empty when it fails.
import { useEffect, useRef, useState } from 'react';
import { stickyCommandIds } from '../../commands/families/sticky';
import { useApp } from '../../app/AppRoot';
import type { RunOutcome } from '../../commands/run-types';
import { Popover } from '../../ui/kit/Popover';
import { QuickAddField, QuickAddHelpPanel } from '../../ui/kit/QuickAddField';
import { keepActions, parseDraft, usePreviewBusy, withText, type QuickAddDraft } from '../../views/capture/quick-add-text';
import { quickAddDraftsOf } from '../../views/capture/WorkspaceQuickAdd';

const empty: QuickAddDraft = Object.freeze({ text: '', literal: [] });
export const NOTE_QA_HELP = 'anchor-qahelp';

export type NoteQuickAddProps = {
  readonly listId: string;
  readonly add: (text: string, literal: readonly string[]) => Promise<RunOutcome>;
  readonly onAdded: (taskId: string) => void;
  readonly primaryRef?: ((el: HTMLElement | null) => void) | undefined;
  readonly onHelp: () => void;
};

export function NoteQuickAdd({ listId, add, onAdded, primaryRef, onHelp }: NoteQuickAddProps) {
  const app = useApp();
  const drafts = quickAddDraftsOf(app);
  const [draft, setDraftState] = useState<QuickAddDraft>(() => drafts.get(listId) ?? empty);
  const [error, setError] = useState(false);
  const [busy, markBusy] = usePreviewBusy();
  const box = useRef<HTMLDivElement | null>(null);
  // The text of the last add that failed, which the error toast's "Try again" may still add.
  const failed = useRef<string | null>(null);
  const setDraft = (next: QuickAddDraft) => {
    drafts.set(listId, next);
    setDraftState(next);
  };
  const latest = useRef({ setDraft, onAdded });
  latest.current = { setDraft, onAdded };
  useEffect(() => app.commands.onSucceeded((id, args, result) => {
    const a = args as { listId?: unknown; text?: unknown } | null;
    if (id !== stickyCommandIds.add || a?.listId !== listId || failed.current === null || a.text !== failed.current) return;
    failed.current = null;
    if ((drafts.get(listId) ?? empty).text !== a.text) return;
    latest.current.setDraft(empty);
    const taskId = result.consequences?.taskId;
    if (typeof taskId === 'string') latest.current.onAdded(taskId);
    box.current?.querySelector<HTMLElement>('.quick-add__input')?.focus();
  }), [app, listId, drafts]);
  const now = () => app.platform.clock.now();
  const parsed = parseDraft(draft, now());
  const chips = parsed.kind === 'parsed' ? parsed.chips : null;
  const submit = async () => {
    if (parsed.kind === 'blank') return;
    const sent = draft;
    setDraft(empty);
    setError(false);
    failed.current = null;
    const outcome = await add(sent.text, sent.literal);
    if (outcome.ok) {
      const taskId = outcome.result.consequences?.taskId;
      if (typeof taskId === 'string') onAdded(taskId);
      return;
    }
    // The text comes back unless the user has started another.
    if ((drafts.get(listId) ?? empty).text !== '') return;
    setDraft(sent);
    failed.current = sent.text;
  };
  return (
    <div className="win-qa" ref={(el) => {
      box.current = el;
      primaryRef?.(el?.querySelector<HTMLElement>('.quick-add__input') ?? null);
    }}>
      <QuickAddField fieldKey="qa" compact text={draft.text} parse={chips} previewBusy={busy} error={error}
        placeholder="win.stickyAdd" aria="win.stickyAdd"
        onTextChange={(text) => {
          setDraft(withText(draft, text));
          setError(false);
          markBusy();
        }}
        onSubmit={() => void submit()}
        {...keepActions(draft, chips, now, setDraft, () => setError(true))}
        onHelp={onHelp} />
    </div>
  );
}

/** The quick-add syntax beside the field's help button; closing gives that button the focus back. */
export function NoteQuickAddHelp({ onClose }: { readonly onClose: () => void }) {
  return (
    <Popover anchor={NOTE_QA_HELP} align="end" variant="bare" kind="popover" onClose={() => {
      onClose();
      document.getElementById(NOTE_QA_HELP)?.focus();
    }}>
      <QuickAddHelpPanel />
    </Popover>
  );
}
