// The add field of the subtasks section: quick-add text with its preview,
// a draft kept per task while the window lives, and the parent notice.
import { useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { QuickAddField } from '../../ui/kit/QuickAddField';
import { quickAddDraftsOf } from '../capture/WorkspaceQuickAdd';
import { keepActions, parseDraft, usePreviewBusy, withText, type QuickAddDraft } from '../capture/quick-add-text';
import { takeParentNotice, type SubtaskActions } from './subtask-actions';

const empty: QuickAddDraft = Object.freeze({ text: '', literal: [] });
const draftKey = (parentId: string) => `sub:${parentId}`;
// One add field per editor: its help button is "anchor-subQahelp", where the help popover lands.
const FIELD_KEY = 'subQa';
export const SUBTASK_HELP_ANCHOR = `anchor-${FIELD_KEY}help`;

// The switch drafts carry the text across a change of data source.
const SWITCH_SURFACE = 'subtaskAdd';

function firstDraft(app: AppContainer, parentId: string): QuickAddDraft {
  const kept = quickAddDraftsOf(app).get(draftKey(parentId));
  if (kept) return kept;
  const switched = switchDraftsOf(app).get(SWITCH_SURFACE, parentId);
  return switched === null ? empty : { text: switched, literal: [] };
}

export type SubtaskAddProps = { readonly parentId: string; readonly actions: SubtaskActions; readonly hadChildren: boolean };

export function SubtaskAdd({ parentId, actions, hadChildren }: SubtaskAddProps) {
  const app = useApp();
  const { tt } = useI18n();
  const drafts = quickAddDraftsOf(app);
  const [draft, setDraftState] = useState<QuickAddDraft>(() => firstDraft(app, parentId));
  const [error, setError] = useState(false);
  const [notice, setNotice] = useState(false);
  const [busy, markBusy] = usePreviewBusy();
  const box = useRef<HTMLDivElement>(null);
  const setDraft = (next: QuickAddDraft) => {
    drafts.set(draftKey(parentId), next);
    switchDraftsOf(app).set(SWITCH_SURFACE, parentId, next.text);
    setDraftState(next);
  };
  const parsed = parseDraft(draft, app.platform.clock.now());
  const chips = parsed.kind === 'parsed' ? parsed.chips : null;
  const focusField = () => box.current?.querySelector<HTMLInputElement>('.quick-add__input')?.focus();
  const submit = async () => {
    if (parsed.kind === 'blank') return;
    if (parsed.kind === 'failed' || parsed.parse.title.trim() === '') return setError(true);
    const sent = draft;
    const first = !hadChildren;
    setDraft(empty);
    setError(false);
    focusField();
    const outcome = await actions.add(parentId, sent.text, sent.literal);
    if (outcome.ok) {
      if (first && takeParentNotice(app.platform.storage, app.source.id, parentId)) setNotice(true);
      return;
    }
    // The text comes back unless the user has started another.
    if ((drafts.get(draftKey(parentId)) ?? empty).text === '') {
      setDraft(sent);
      setError(true);
      focusField();
    }
  };
  return (
    <div ref={box} className="sub-add">
      <QuickAddField fieldKey={FIELD_KEY} compact text={draft.text} parse={chips} previewBusy={busy} error={error}
        placeholder="sub.addPlaceholder" aria="sub.add"
        onTextChange={(text) => {
          setDraft(withText(draft, text));
          setError(false);
          markBusy();
        }}
        onSubmit={() => void submit()}
        {...keepActions(draft, chips, () => app.platform.clock.now(), setDraft, () => setError(true))}
        onHelp={() => app.ui.patch({ overlay: { type: 'qaHelp', anchor: SUBTASK_HELP_ANCHOR } })} />
      {notice ? <InlineMessage tone="info" live>{tt('sub.parentNotice')}</InlineMessage> : null}
    </div>
  );
}
