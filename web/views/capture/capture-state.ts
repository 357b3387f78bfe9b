// Quick capture's bookkeeping per app object: which form is open, which was
// opened last, a revision raised by every change, and the unsent text.
import { switchDraftsOf, type DraftsApp } from '../../app/lifecycle/switch-drafts';
import type { Level } from '../../core/levels';
import type { QuickAddToken } from '../../ui/kit/QuickAddField';
import type { QuickAddChips } from '../models/quick-add-chips';
import type { CapturePreset } from '../models/capture-preset';
import type { QuickAddDraft } from './quick-add-text';

export type QuickCaptureSession = { session: number; latest: number; revision: number };

const sessions = new WeakMap<object, QuickCaptureSession>();
const counters = new WeakMap<object, number>();
const captureDrafts = new WeakMap<object, QuickAddDraft>();

export function captureSessionOf(app: object): QuickCaptureSession {
  let s = sessions.get(app);
  if (s === undefined) {
    s = { session: 0, latest: 0, revision: 0 };
    sessions.set(app, s);
  }
  return s;
}

/** The next form instance number of this page: 1 for the first form. */
export function nextCaptureInstance(app: object): number {
  const n = (counters.get(app) ?? 0) + 1;
  counters.set(app, n);
  return n;
}

// The text also goes into the switch drafts, so a change of data source keeps it.
const SWITCH_SURFACE = 'capture';
const SWITCH_KEY = 'text';

/** The unsent draft: this page's, else the text a switch of data source brought back. */
export function captureDraftOf(app: DraftsApp): QuickAddDraft | null {
  const own = captureDrafts.get(app);
  if (own) return own;
  const text = switchDraftsOf(app).get(SWITCH_SURFACE, SWITCH_KEY);
  return text === null ? null : { text, literal: [] };
}

export function setCaptureDraft(app: DraftsApp, draft: QuickAddDraft | null): void {
  if (draft === null || draft.text === '') captureDrafts.delete(app);
  else captureDrafts.set(app, draft);
  switchDraftsOf(app).set(SWITCH_SURFACE, SWITCH_KEY, draft?.text ?? '');
}

export type PresetField = 'status' | 'importance' | 'urgency' | 'due';

export type PresetChip = { readonly chip: QuickAddToken; readonly field: PresetField };

/** The preset's chips after the parsed ones, each naming the preset field it stands for. */
export function presetChips(preset: CapturePreset, dropped: ReadonlySet<PresetField>, parsed: QuickAddChips | null): PresetChip[] {
  const has = (kind: string) => parsed?.tokens.some((t) => t.kind === kind) ?? false;
  const out: PresetChip[] = [];
  if (preset.status && !dropped.has('status')) out.push({ chip: { kind: 'status', raw: preset.status, status: preset.status }, field: 'status' });
  for (const [field, kind] of [['importance', 'imp'], ['urgency', 'urg']] as const) {
    const level = preset[field];
    if (level && level !== 'none' && !dropped.has(field) && !has(kind)) out.push({ chip: { kind, raw: level, level }, field });
  }
  if (preset.due && !dropped.has('due') && !has('due')) out.push({ chip: { kind: 'due', raw: preset.due, date: preset.due, time: null }, field: 'due' });
  return out;
}

/** The presets sent with the command: fields the user dropped are left out, the list never is. */
export function commandPresets(preset: CapturePreset, dropped: ReadonlySet<PresetField>) {
  const out: { status?: CapturePreset['status']; importance?: Level; urgency?: Level; dueDate?: string; listId?: string } = {};
  if (preset.status && !dropped.has('status')) out.status = preset.status;
  if (preset.importance && !dropped.has('importance')) out.importance = preset.importance;
  if (preset.urgency && !dropped.has('urgency')) out.urgency = preset.urgency;
  if (preset.due && !dropped.has('due')) out.dueDate = preset.due;
  if (preset.list) out.listId = preset.list;
  return Object.keys(out).length > 0 ? out : undefined;
}
