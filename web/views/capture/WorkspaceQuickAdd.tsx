// The quick-add bar of a list page: a draft per list, the live preview, the
// syntax help and the add, which gives the text back when it fails.
import { useEffect, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { K } from '../../core/k';
import { useUiState } from '../../ui/shell/app-hooks';
import { QuickAddField, type QuickAddFieldProps } from '../../ui/kit/QuickAddField';
import { noFilter } from '../workspace/list-options';
import { addFromQuickAdd, rowIsVisible, rowOf } from './quick-add-submit';
import { keepActions, parseDraft, usePreviewBusy, withText, type QuickAddDraft } from './quick-add-text';
import { PlanWithAiButton } from '../ai/PlanWithAiButton';
import { openAiPlan } from '../ai/plan-session';

const empty: QuickAddDraft = Object.freeze({ text: '', literal: [] });
const drafts = new WeakMap<object, Map<string, QuickAddDraft>>();

/** The unsent drafts of one app object, by list id, for as long as it lives. */
export function quickAddDraftsOf(app: object): Map<string, QuickAddDraft> {
  let map = drafts.get(app);
  if (map === undefined) {
    map = new Map();
    drafts.set(app, map);
  }
  return map;
}

// The switch drafts carry the text across a change of data source; an empty text leaves no entry there.
const SWITCH_SURFACE = 'quickAdd';

function storeDraft(app: AppContainer, listId: string, draft: QuickAddDraft): void {
  quickAddDraftsOf(app).set(listId, draft);
  switchDraftsOf(app).set(SWITCH_SURFACE, listId, draft.text);
}

/** The draft a bar starts with: the cached one while it agrees with the switch drafts, else theirs or the handed-over text. */
function firstDraft(app: AppContainer, listId: string): QuickAddDraft {
  const cached = quickAddDraftsOf(app).get(listId);
  const switched = switchDraftsOf(app).get(SWITCH_SURFACE, listId);
  if (cached !== undefined && cached.text === (switched ?? '')) return cached;
  const ui = app.ui.get();
  return { text: switched ?? (typeof ui.qa === 'string' ? ui.qa : ''), literal: ui.qaLiteral ?? [] };
}

/** The draft of a list the bar moves to: the cached one, else the switch drafts' text. */
function draftOfList(app: AppContainer, listId: string): QuickAddDraft {
  return quickAddDraftsOf(app).get(listId) ?? { text: switchDraftsOf(app).get(SWITCH_SURFACE, listId) ?? '', literal: [] };
}

const afterPaint = (run: () => void) => requestAnimationFrame(() => requestAnimationFrame(run));

const showsList = (app: AppContainer, listId: string) => {
  const route = app.ui.get().route;
  return route.view === 'workspace' && route.list === listId;
};

/** Scrolls the just-added row into view while it is marked, and clears the mark after a moment. */
export function useJustAdded(app: AppContainer): void {
  const ui = useUiState(app);
  const id = ui.justAdded ?? null;
  useEffect(() => {
    if (id === null) return;
    const row = rowOf(id);
    if (row instanceof HTMLElement && typeof row.scrollIntoView === 'function') row.scrollIntoView({ block: 'nearest' });
  }, [id, ui.search, ui.filter]);
  useEffect(() => {
    if (id === null) return undefined;
    const timer = setTimeout(() => {
      if (app.ui.get().justAdded === id) app.ui.patch({ justAdded: null });
    }, K.justAddedMs);
    return () => clearTimeout(timer);
  }, [app, id]);
}

/** The field's list picker, when the view offers one; handed to the field unchanged. */
export type QuickAddPicker = Pick<QuickAddFieldProps, 'targetLabel' | 'listMenuOpen' | 'onListMenu'>;

export type WorkspaceQuickAddProps = { readonly listId: string; readonly listName: string; readonly picker?: QuickAddPicker };

export function WorkspaceQuickAdd({ listId, listName, picker }: WorkspaceQuickAddProps) {
  const app = useApp();
  const i18n = useI18n();
  const [draft, setDraftState] = useState<QuickAddDraft>(() => firstDraft(app, listId));
  const [error, setError] = useState(false);
  const [busy, markBusy, clearBusy] = usePreviewBusy();
  const [shownFor, setShownFor] = useState(listId);
  const input = useRef<HTMLDivElement>(null);
  const live = useRef({ listId, draft });
  live.current = { listId, draft };
  useJustAdded(app);
  if (shownFor !== listId) {
    setShownFor(listId);
    setDraftState(draftOfList(app, listId));
    setError(false);
    clearBusy();
  }
  const setDraft = (next: QuickAddDraft) => {
    storeDraft(app, listId, next);
    setDraftState(next);
  };
  useEffect(() => {
    // The latest text, not the first render's: typing may come before this effect runs.
    storeDraft(app, live.current.listId, live.current.draft);
    if (app.platform.input.pointerCoarse()) return;
    const field = input.current?.querySelector<HTMLInputElement>('.quick-add__input');
    field?.focus({ preventScroll: true });
    field?.setSelectionRange(field.value.length, field.value.length);
    // Focus once on mount; a list switch keeps the caret where the user is.
  }, []);
  const parsed = parseDraft(draft, app.platform.clock.now());
  const chips = parsed.kind === 'parsed' ? parsed.chips : null;
  const focusInput = () => input.current?.querySelector<HTMLInputElement>('.quick-add__input')?.focus();
  const submit = () => {
    if (parsed.kind === 'blank') return;
    if (parsed.kind === 'failed' || parsed.parse.title.trim() === '') return setError(true);
    const sent = draft;
    setDraft(empty);
    setError(false);
    focusInput();
    app.ui.patch({ qa: undefined, qaLiteral: undefined, qaError: undefined });
    void addFromQuickAdd(app, { parse: parsed.parse, listId }, {
      applied: (taskId) => { if (showsList(app, listId)) app.ui.patch({ justAdded: taskId }); },
      failed: (hadToast) => {
        if (app.ui.get().justAdded) app.ui.patch({ justAdded: null });
        if ((quickAddDraftsOf(app).get(listId) ?? empty).text === '') {
          storeDraft(app, listId, sent);
          if (live.current.listId === listId) {
            setDraftState(sent);
            setError(true);
            focusInput();
          }
          return;
        }
        if (!hadToast) app.feedback.error({ key: 'qa.addFailed' });
      },
      added: (taskId) => {
        if (showsList(app, listId)) app.ui.patch({ justAdded: taskId });
        // The new row is drawn once the read model has caught up: look after the next paint.
        afterPaint(() => {
          if (rowIsVisible(taskId)) return;
          app.feedback.toast({
          key: 'toast.added', params: { title: i18n.U(parsed.parse.title), list: i18n.U(listName) }, tone: 'success',
          action: { labelKey: 'common.show', run: () => {
            app.router.navigate({ view: 'workspace', list: listId });
            app.ui.patch({ search: '', filter: noFilter, justAdded: taskId });
          } },
          });
        });
      },
    });
  };
  return (
    <div ref={input}>
      <QuickAddField {...picker} fieldKey="qa" text={draft.text} parse={chips} previewBusy={busy} error={error}
        onTextChange={(text) => {
          setDraft(withText(draft, text));
          setError(false);
          markBusy();
        }}
        onSubmit={submit}
        {...keepActions(draft, chips, () => app.platform.clock.now(), setDraft, () => setError(true))}
        onHelp={() => app.ui.patch({ overlay: { type: 'qaHelp', anchor: 'anchor-qahelp' } })}
        actions={<PlanWithAiButton app={app} variant="icon" reasonId="qa-plan-why" draft={() => draft.text} onOpen={(goal) => openAiPlan(app, goal)} />} />
    </div>
  );
}
