// The state and acts of one quick-capture form: text, kept pieces, presets
// the user dropped, its layers, its keys and the submit with recovery.
import { useEffect, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import type { QuickAddParse } from '../../ui/kit/QuickAddField';
import type { DismissReason } from '../../ui/overlay/overlay-stack';
import type { CapturePreset } from '../models/capture-preset';
import { writeCaptureLastList, type QuickAddTargets } from '../models/workspace-lookups';
import { captureDraftOf, captureSessionOf, commandPresets, nextCaptureInstance, presetChips, setCaptureDraft, type PresetField } from './capture-state';
import type { CaptureHost } from './capture-host';
import { addFromQuickAdd } from './quick-add-submit';
import { keepEverything, keepPieces, parseDraft, usePreviewBusy, withText, type QuickAddDraft } from './quick-add-text';

export type CaptureLayer = 'lists' | 'help';

export function captureOverlayOf(overlay: unknown): { readonly preset: unknown; readonly sub: CaptureLayer | null } | null {
  const o = overlay as { type?: unknown; preset?: unknown; sub?: unknown } | null;
  if (!o || o.type !== 'quickCapture') return null;
  return { preset: o.preset ?? null, sub: o.sub === 'lists' || o.sub === 'help' ? o.sub : null };
}

export function openQuickCapture(app: Pick<AppContainer, 'ui'>, preset: CapturePreset | null): void {
  app.ui.patch({ overlay: { type: 'quickCapture', preset } });
}

function initialDraft(app: AppContainer): QuickAddDraft {
  const ui = app.ui.get();
  const literal = ui.qaLiteral ?? [];
  if (typeof ui.qa === 'string' && ui.qa !== '') {
    captureSessionOf(app).revision += 1;
    return { text: ui.qa, literal };
  }
  return { text: captureDraftOf(app)?.text ?? '', literal };
}

type FormInput = {
  readonly host: CaptureHost | undefined;
  readonly preset: CapturePreset;
  readonly layer: CaptureLayer | null;
  readonly target: string | null;
  readonly targetName: string;
  readonly targets: QuickAddTargets;
};

function useSession(app: AppContainer) {
  const [instance] = useState(() => nextCaptureInstance(app));
  useEffect(() => {
    const s = captureSessionOf(app);
    s.session = instance;
    s.latest = instance;
    return () => {
      if (s.session === instance) s.session = 0;
      if (typeof app.ui.get().qa === 'string' && app.ui.get().qa !== '') app.ui.patch({ qa: undefined });
    };
  }, [app, instance]);
  return instance;
}

function useLayerKeys(input: FormInput, closeLayer: () => void, closeForm: () => void, openLists: () => void) {
  const live = useRef({ input, closeLayer, closeForm, openLists });
  live.current = { input, closeLayer, closeForm, openLists };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const l = live.current;
      if (e.key === 'Escape' && !e.isComposing) {
        e.stopPropagation();
        e.preventDefault();
        if (l.input.layer !== null) l.closeLayer();
        else l.closeForm();
      } else if (e.key === 'ArrowDown' && e.altKey && !e.ctrlKey && !e.metaKey && (e.target as Element | null)?.closest?.('#anchor-qalist')) {
        e.preventDefault();
        e.stopPropagation();
        l.openLists();
      }
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, []);
}

export function useCaptureForm(input: FormInput) {
  const app = useApp();
  const i18n = useI18n();
  const instance = useSession(app);
  const [draft, setDraftState] = useState<QuickAddDraft>(() => initialDraft(app));
  const [error, setError] = useState(() => typeof app.ui.get().qaError === 'string' && app.ui.get().qaError !== '');
  const [dropped, setDropped] = useState<ReadonlySet<PresetField>>(new Set());
  const [busy, markBusy] = usePreviewBusy();
  const layerClosedAt = useRef(false);
  const parsed = parseDraft(draft, app.platform.clock.now());
  const chips = parsed.kind === 'parsed' ? parsed.chips : null;
  const extra = presetChips(input.preset, dropped, chips);
  const preview: QuickAddParse | null = chips === null && extra.length === 0 ? null
    : { title: chips?.title ?? '', tokens: [...(chips?.tokens ?? []), ...extra.map((e) => e.chip)], repeated: chips?.repeated };
  const setLayer = (sub: CaptureLayer | null) => app.ui.patch({ overlay: { type: 'quickCapture', preset: input.preset, ...(sub ? { sub } : {}) } });
  const closeLayer = () => {
    setLayer(null);
    layerClosedAt.current = true;
    queueMicrotask(() => { layerClosedAt.current = false; });
  };
  const closeForm = () => (input.host ? input.host.done('escape') : app.ui.patch({ overlay: null }));
  useLayerKeys(input, closeLayer, closeForm, () => setLayer('lists'));
  const setDraft = (next: QuickAddDraft) => {
    setDraftState(next);
    setCaptureDraft(app, next);
  };
  const change = (text: string) => {
    setDraft(withText(draft, text));
    markBusy();
    captureSessionOf(app).revision += 1;
    setError(false);
  };
  const keep = (index: number) => {
    const parsedCount = chips?.tokens.length ?? 0;
    if (index < parsedCount) return setDraft(keepPieces(draft, chips?.tokens[index]?.literal ?? []));
    const field = extra[index - parsedCount]?.field;
    if (field !== undefined) setDropped(new Set([...dropped, field]));
  };
  const keepAll = () => {
    const next = keepEverything(draft, app.platform.clock.now());
    if (next === null) return setError(true);
    setDropped(new Set([...dropped, 'status', 'importance', 'urgency', 'due']));
    setDraft(next);
  };
  const submit = async () => {
    const sent = draft;
    if (sent.text.trim() === '') return;
    const now = parseDraft(sent, app.platform.clock.now());
    if (now.kind !== 'parsed') return setError(true);
    setDraftState({ text: '', literal: [] });
    setCaptureDraft(app, null);
    setError(false);
    const session = captureSessionOf(app);
    session.revision += 1;
    const revision = session.revision;
    const target = input.target;
    await addFromQuickAdd(app, {
      parse: now.parse, pickedListId: target, presets: commandPresets(input.preset, dropped) ?? null,
      scopeListIds: input.targets.scopeIds, editableListIds: input.targets.editableIds,
    }, {
      failed: (hadToast) => {
        if (session.revision === revision) setCaptureDraft(app, sent);
        if (session.revision === revision && session.session === instance) {
          setDraftState(sent);
          setError(true);
        } else if (!hadToast) app.feedback.error({ key: 'qa.addFailed' });
      },
      added: (taskId, listId) => {
        const list = listId !== '' ? listId : (target ?? '');
        if (list !== '') writeCaptureLastList(app.platform.storage, app.source.id, list);
        if (session.revision === revision && session.latest === instance) setCaptureDraft(app, null);
        const current = session.revision === revision && session.session === instance;
        const listName = input.targets.lists.find((l) => l.id === list)?.name ?? input.targetName;
        if (input.host) {
          if (current) input.host.done('added', { taskId, title: now.parse.title, list: listName });
          return;
        }
        if (current) app.ui.patch({ qa: undefined, overlay: null });
        app.feedback.toast({
          key: 'toast.added', tone: 'success', params: { title: i18n.U(now.parse.title), list: i18n.U(listName) },
          action: taskId === '' ? null : { labelKey: 'common.open', run: () => app.router.openTask(taskId) },
        });
      },
    });
  };
  const dialogClose = (reason: DismissReason) => {
    // Another layer taking the stack's top is not a close.
    if (reason === 'replaced') return;
    if (input.layer !== null || layerClosedAt.current) return closeLayer();
    app.ui.patch({ overlay: null });
  };
  return { draft, error, busy, preview, change, keep, keepAll, submit, closeLayer, dialogClose, openLayer: setLayer };
}
