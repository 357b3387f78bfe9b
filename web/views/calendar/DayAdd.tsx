// Day add: a quick-add popover at a day's add button that creates a task due
// that day; Escape in the field steps out to the popover, a second closes it.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { isLocalDate } from '../../core/calendar/local-date';
import { Button } from '../../ui/kit/Button';
import { Popover } from '../../ui/kit/Popover';
import { QuickAddField, QuickAddHelpPanel } from '../../ui/kit/QuickAddField';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { QuickCaptureListPicker } from '../capture/QuickCaptureListPicker';
import { addFromQuickAdd } from '../capture/quick-add-submit';
import { keepEverything, keepPieces, parseDraft, usePreviewBusy, withText, type QuickAddDraft } from '../capture/quick-add-text';
import { quickAddDraftsOf } from '../capture/WorkspaceQuickAdd';
import { pickQuickAddList, quickAddTargets } from '../models/workspace-lookups';
import { runViewCommand } from '../tasks/view-actions';
import { readCalendarPrefs, writeCalendarPrefs } from './use-calendar';

export type DayAddOverlay = { readonly date: string; readonly sub: 'lists' | 'help' | null };

export function dayAddOf(overlay: unknown): DayAddOverlay | null {
  const o = overlay as { type?: unknown; date?: unknown; sub?: unknown } | null;
  if (!o || o.type !== 'dayAdd' || !isLocalDate(o.date)) return null;
  return { date: o.date, sub: o.sub === 'lists' || o.sub === 'help' ? o.sub : null };
}

const empty: QuickAddDraft = Object.freeze({ text: '', literal: [] });
const draftKey = (date: string) => `calendar:${date}`;

/** A prefill handed in the UI state wins over the kept draft. */
function firstDraft(app: AppContainer, date: string): QuickAddDraft {
  const ui = app.ui.get();
  if (typeof ui.qa === 'string' && ui.qa !== '') return { text: ui.qa, literal: ui.qaLiteral ?? [] };
  return quickAddDraftsOf(app).get(draftKey(date)) ?? empty;
}

function restoreFocus(date: string) {
  document.querySelector<HTMLElement>(`[data-date="${date}"] .cal-cell__add`)?.focus();
}

export function DayAdd() {
  const app = useApp();
  const overlay = dayAddOf(useUiState(app).overlay);
  if (overlay === null) return null;
  return <DayAddPopover key={overlay.date} date={overlay.date} sub={overlay.sub} />;
}

function DayAddPopover({ date, sub }: DayAddOverlay) {
  const app = useApp();
  const { tt, fmt, U } = useI18n();
  const rm = useReadModelState(app);
  const targets = useMemo(() => quickAddTargets({ model: rm.model }), [rm.model]);
  const [picked, setPicked] = useState<string | null>(null);
  const target = pickQuickAddList(targets, readCalendarPrefs(app).lastList, picked);
  const [draft, setDraftState] = useState<QuickAddDraft>(() => firstDraft(app, date));
  const [error, setError] = useState(false);
  const [busy, markBusy] = usePreviewBusy();
  const box = useRef<HTMLDivElement>(null);
  const live = useRef(true);
  const setDraft = (next: QuickAddDraft) => {
    quickAddDraftsOf(app).set(draftKey(date), next);
    setDraftState(next);
  };
  const field = () => box.current?.querySelector<HTMLInputElement>('.quick-add__input') ?? null;
  useEffect(() => {
    live.current = true;
    field()?.focus();
    return () => {
      live.current = false;
      if (typeof app.ui.get().qa === 'string') app.ui.patch({ qa: undefined, qaLiteral: undefined });
    };
  }, [app]);
  const close = () => {
    app.ui.patch({ overlay: null });
    requestAnimationFrame(() => restoreFocus(date));
  };
  const setSub = (next: DayAddOverlay['sub']) => app.ui.patch({ overlay: { type: 'dayAdd', date, sub: next } });
  const parsed = parseDraft(draft, app.platform.clock.now());
  const chips = parsed.kind === 'parsed' ? parsed.chips : null;
  const listName = (id: string | null) => targets.lists.find((l) => l.id === id)?.name ?? '';

  const submit = () => {
    if (parsed.kind === 'blank') return;
    if (parsed.kind === 'failed' || parsed.parse.title.trim() === '') return setError(true);
    const sent = draft;
    setDraft(empty);
    setError(false);
    void addFromQuickAdd(app, {
      parse: parsed.parse, pickedListId: target, presets: { dueDate: date },
      scopeListIds: targets.scopeIds, editableListIds: targets.editableIds,
    }, {
      failed: (hadToast) => {
        if (live.current && (quickAddDraftsOf(app).get(draftKey(date)) ?? empty).text === '') {
          setDraft(sent);
          setError(true);
        }
        if (!hadToast) app.feedback.error({ key: 'qa.addFailed' });
      },
      added: (taskId, listId) => {
        const list = listId !== '' ? listId : (target ?? '');
        if (list !== '') writeCalendarPrefs(app, { lastList: list });
        app.feedback.toast({
          key: 'cal.added', tone: 'success',
          params: { title: U(parsed.parse.title), list: U(listName(list)), date: fmt.date(date, 'medium') },
          action: taskId === '' ? null : { labelKey: 'common.undo', run: () => void runViewCommand(app, 'task.delete', { taskIds: [taskId] }) },
        });
        if (live.current) field()?.focus();
      },
    });
  };

  // Escape in the field steps out to the popover; the stack's own Escape then closes it.
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Escape' || e.nativeEvent.isComposing || sub !== null) return;
    if ((e.target as Element).closest('.quick-add__input')) {
      e.preventDefault();
      e.stopPropagation();
      box.current?.focus();
    }
  };

  let body;
  if (rm.loaded && !targets.hasEditable) {
    body = <EmptyState variant="inline" title={tt('qa.noLists')} actions={
      <Button variant="primary" label={tt('onb.next.list')} act="createList" onClick={() => app.ui.patch({ overlay: { type: 'newList' } })} />} />;
  } else {
    body = (
      <QuickAddField fieldKey="qa" compact text={draft.text} parse={chips} previewBusy={busy} error={error}
        targetLabel={listName(target)} listMenuOpen={sub === 'lists'}
        onTextChange={(text) => { setDraft(withText(draft, text)); setError(false); markBusy(); }}
        onSubmit={submit}
        onKeep={(_t, i) => setDraft(keepPieces(draft, chips?.tokens[i]?.literal ?? []))}
        onKeepAll={() => { const next = keepEverything(draft, app.platform.clock.now()); if (next === null) setError(true); else setDraft(next); }}
        onListMenu={() => setSub('lists')} onHelp={() => setSub('help')} />
    );
  }
  return (
    <>
      <Popover anchor="anchor-dayadd" align="start" width={360} onClose={(reason) => { if (reason !== 'replaced') close(); }}>
        <div ref={box} className="day-add" tabIndex={-1} role="dialog" aria-labelledby="day-add-title" onKeyDown={onKeyDown}>
          <h2 id="day-add-title" className="day-add__title">{tt('cal.addOn', { date: fmt.date(date, 'long') })}</h2>
          {body}
        </div>
      </Popover>
      {sub === 'lists' ? (
        <QuickCaptureListPicker lists={targets.lists} current={target} onClose={() => setSub(null)}
          onSelect={(id) => { setPicked(id); setSub(null); }} />
      ) : null}
      {sub === 'help' ? (
        <Popover anchor="anchor-qahelp" align="end" variant="bare" kind="popover" onClose={() => setSub(null)}><QuickAddHelpPanel /></Popover>
      ) : null}
    </>
  );
}
