// Opening the smart-list editor: for one smart list, for a new one, or for a
// new one that starts from the filters a page had chosen (kept per window).
import { emptySmartListRules, smartListRulesSchema, type SmartListRules } from '../../core/records/smart-list-rules';

type OverlayApp = { readonly ui: { patch(partial: { overlay: Readonly<Record<string, unknown>> | null }): void } };

const prefills = new WeakMap<object, SmartListRules>();

export function openSmartListBuilder(app: OverlayApp, id?: string): void {
  prefills.delete(app);
  app.ui.patch({ overlay: id === undefined ? { type: 'smartList' } : { type: 'smartList', arg: id } });
}

/** Opens the editor for a new smart list starting from these priorities and due filters. */
export function openSmartListBuilderWith(app: OverlayApp, draft: { readonly prio: readonly string[]; readonly due: readonly string[] }): void {
  const parsed = smartListRulesSchema.safeParse({ ...emptySmartListRules, prio: draft.prio, due: draft.due });
  if (parsed.success) prefills.set(app, parsed.data);
  else prefills.delete(app);
  app.ui.patch({ overlay: { type: 'smartList' } });
}

/** The rules a new smart list starts from in this window. */
export function prefillOf(app: object): SmartListRules | null {
  return prefills.get(app) ?? null;
}
