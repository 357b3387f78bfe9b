// Which reasons close which kind of layer.
import type { DismissReason, OverlayKind } from './overlay-stack';

export type DismissOptions = {
  readonly busy?: boolean;
  readonly closeOnSelect?: boolean;
  readonly form?: boolean;
  readonly isDirty?: () => boolean;
  readonly alert?: boolean;
};

type Rule = (reason: DismissReason, o: DismissOptions) => boolean;

const among = (...reasons: DismissReason[]): Rule => (reason) => reasons.includes(reason);

const menuRule = among('escape', 'outside', 'tab-out', 'select', 'back', 'anchor-hidden');
const popoverRule: Rule = (reason, o) =>
  reason === 'select' ? o.closeOnSelect === true : among('escape', 'outside', 'tab-out', 'back', 'anchor-hidden')(reason, o);
const alertRule = among('escape', 'back', 'close-button');
const sheetRule: Rule = (reason, o) =>
  !o.alert && among('escape', 'scrim', 'select', 'back', 'swipe', 'close-button')(reason, o);
const panelRule = among('escape', 'scrim', 'back', 'close-button');

const rules: Record<OverlayKind, Rule> = {
  menu: menuRule,
  cascade: menuRule,
  'window-menu': menuRule,
  popover: popoverRule,
  'child-popover': popoverRule,
  palette: among('escape', 'scrim', 'select', 'back'),
  // A dirty form would lose its edits to a stray click on the backdrop.
  dialog: (reason, o) =>
    reason === 'scrim' ? !o.form || !(o.isDirty?.() ?? false) : alertRule(reason, o),
  alertdialog: alertRule,
  'child-alertdialog': alertRule,
  sheet: sheetRule,
  'sheet-stacked': sheetRule,
  'panel-overlay': panelRule,
  'nav-drawer': panelRule,
  external: panelRule,
  tooltip: among('escape', 'outside', 'tab-out'),
};

export function dismissDecision(kind: OverlayKind, reason: DismissReason, options: DismissOptions = {}): 'close' | 'stay' {
  const rule = rules[kind];
  if (!rule) throw new Error(`dismissDecision: unknown overlay kind ${String(kind)}`);
  if (reason === 'replaced') return 'close';
  if (options.busy && reason !== 'anchor-hidden') return 'stay';
  return rule(reason, options) ? 'close' : 'stay';
}
