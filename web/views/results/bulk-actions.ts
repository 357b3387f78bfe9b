// The selection's moves on the results page: picks by modifier click, the
// select-all key, leaving select mode, and one bulk action at a time with
// the focus put back where the user can go on.
import type { AppContainer } from '../../app/app';
import { routeListId } from '../models/bulk-selection-app';
import { bulkCommandApp } from '../models/bulk-command-app';
import { runBulkCommand, type BulkAction } from '../models/bulk-command';
import { toggledSelection } from '../models/bulk-selection';
import { focusTaskRow } from '../tasks/TaskTree';
import { descendantsOf, selectAllStep } from './results-model';

export type ClickKind = 'pick' | 'range' | 'leave' | 'none';

/** What a click on a row does: modifiers pick, a plain click leaves a select mode that a modifier click began. */
export function clickKindOf(e: { ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }, state: { selectMode: boolean; pickedByClick: boolean }): ClickKind {
  if (e.shiftKey) return 'range';
  if (e.ctrlKey || e.metaKey) return 'pick';
  return state.selectMode && state.pickedByClick ? 'leave' : 'none';
}

const anchors = new WeakMap<AppContainer, string>();

export function pickRow(app: AppContainer, taskId: string, range: boolean, drawn: readonly string[], byClick: boolean): void {
  const ui = app.ui.get();
  const anchor = anchors.get(app) ?? null;
  const next = toggledSelection(app.readModel.get(), ui.selectMode ? ui.selection : new Set(), {
    listId: routeListId(app.router.current), taskId, range: range && anchor !== null, visibleIds: drawn, anchorId: anchor,
  });
  if (next === null) return;
  if (!range || anchor === null) anchors.set(app, taskId);
  app.ui.patch({ selection: next, selectMode: true, ...(ui.selectMode ? {} : { pickedByClick: byClick }) });
}

export function leaveSelectMode(app: AppContainer, drawn: readonly string[]): void {
  const last = anchors.get(app);
  app.ui.patch({ selectMode: false, selection: new Set(), pickedByClick: false });
  anchors.delete(app);
  const target = last !== undefined && drawn.includes(last) ? last : drawn[0];
  if (target !== undefined) requestAnimationFrame(() => focusTaskRow(target));
}

/** The select-all key: drawn rows first, then their descendants. */
export function selectAllKey(app: AppContainer, drawn: readonly string[]): boolean {
  const ui = app.ui.get();
  const next = selectAllStep(ui.selection, drawn, () => descendantsOf(app.readModel.get(), drawn));
  app.ui.patch({ selection: next, selectMode: true });
  return true;
}

/** The bar's button: picks every drawn row, or clears them when all are picked. */
export function toggleAll(app: AppContainer, drawn: readonly string[]): void {
  const { selection } = app.ui.get();
  const all = drawn.length > 0 && drawn.every((id) => selection.has(id));
  const shown = new Set(drawn);
  app.ui.patch({ selection: all ? new Set([...selection].filter((id) => !shown.has(id))) : new Set([...selection, ...drawn]), selectMode: true });
}

/** Runs one action; afterwards focus goes to the first picked row, or after a delete to the first row not picked. */
export async function runBulkAction(app: AppContainer, action: BulkAction, drawn: readonly string[], args: Readonly<Record<string, unknown>> = {}): Promise<boolean> {
  const picked = new Set(app.ui.get().selection);
  const ok = await runBulkCommand(bulkCommandApp(app), action, args);
  const target = action === 'delete' ? drawn.find((id) => !picked.has(id)) : drawn.find((id) => picked.has(id));
  // A picked row that left the page (done into a closed group) hands the focus to the first row still drawn.
  requestAnimationFrame(() => {
    if (target !== undefined && focusTaskRow(target)) return;
    for (const id of drawn) if (focusTaskRow(id)) return;
  });
  return ok;
}
