// The View button's popover: a view's display switches, from the UI state's
// overlay {type "viewOptions", view}, beside the header's View button.
import { useApp, useI18n } from '../../app/AppRoot';
import { Popover } from '../../ui/kit/Popover';
import { Switch } from '../../ui/kit/Switch';
import { useUiState } from '../../ui/shell/app-hooks';
import type { ViewOptionValues } from './view-options';

export type ViewSwitch = 'showDone' | 'spans' | 'showSub';

const LABELS: Readonly<Record<ViewSwitch, string>> = { showDone: 'view.showDone', spans: 'cal.spans', showSub: 'view.showSub' };

export const openViewOptions = (app: { ui: { patch: (p: { overlay: Record<string, unknown> }) => void } }, view: string): void =>
  app.ui.patch({ overlay: { type: 'viewOptions', view } });

export function ViewOptionsPopover({ view, switches, values, onChange }: {
  readonly view: string;
  readonly switches: readonly ViewSwitch[];
  readonly values: ViewOptionValues;
  readonly onChange: (patch: Partial<ViewOptionValues>) => void;
}) {
  const app = useApp();
  const { tt } = useI18n();
  const overlay = useUiState(app).overlay as { type?: unknown; view?: unknown } | null;
  if (overlay?.type !== 'viewOptions' || overlay.view !== view) return null;
  return (
    <Popover anchor="anchor-viewopts" align="end" label="view.optionsTitle" width={300} onClose={() => app.ui.patch({ overlay: null })}>
      <div className="vs-options">
        {switches.map((name) => (
          // The label shows beside its switch, and a click on it flips the switch.
          <label key={name} className="vs-switch">
            <span>{tt(LABELS[name])}</span>
            <Switch label={tt(LABELS[name])} checked={values[name]} onCheckedChange={(on) => onChange({ [name]: on })} />
          </label>
        ))}
      </div>
    </Popover>
  );
}
