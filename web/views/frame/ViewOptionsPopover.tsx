// The View button's popover: a view's display options, from the UI state's
// overlay {type "viewOptions", view}, beside the header's View button.
import { useId } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { clearViewPrefs } from '../../store/view-prefs';
import { Button } from '../../ui/kit/Button';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { Popover } from '../../ui/kit/Popover';
import { Switch } from '../../ui/kit/Switch';
import { useUiState } from '../../ui/shell/app-hooks';
import { collapseAllOf, viewOptionRows, type TimelineGroup, type ViewOptionValues } from './view-options';

type SwitchRow = 'showDone' | 'spans' | 'showSub';
const LABELS: Readonly<Record<SwitchRow, string>> = { showDone: 'view.showDone', spans: 'cal.spans', showSub: 'view.showSub' };
const ANCHOR = 'anchor-viewopts';

const isOpenFor = (overlay: unknown, view: string) =>
  typeof overlay === 'object' && overlay !== null && (overlay as { type?: unknown }).type === 'viewOptions' && (overlay as { view?: unknown }).view === view;

/** The View button toggles the popover. */
export const openViewOptions = (app: Pick<AppContainer, 'ui'>, view: string): void =>
  app.ui.patch({ overlay: isOpenFor(app.ui.get().overlay, view) ? null : { type: 'viewOptions', view } });

/**
 * Removes the view's stored record in every window, closes the popover, puts
 * focus on the View button and offers Undo; `reread` makes the view take the stored state again.
 */
export function resetViewOptions(app: Pick<AppContainer, 'platform' | 'source' | 'ui' | 'feedback'>, view: string, reread: () => void): void {
  const { undo } = clearViewPrefs(app.platform.storage, app.source.id, view);
  reread();
  app.ui.patch({ overlay: null });
  document.getElementById(ANCHOR)?.focus();
  app.feedback.toast({ key: 'toast.viewReset', tone: 'success', action: { labelKey: 'common.undo', run: () => { undo(); reread(); } } });
}

export type ViewOptionsPopoverProps = {
  readonly view: string;
  readonly values: ViewOptionValues;
  readonly onChange: (patch: Partial<ViewOptionValues>) => void;
  readonly onReset: () => void;
  readonly boardByStatus?: boolean;
};

export function ViewOptionsPopover(p: ViewOptionsPopoverProps) {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  if (!isOpenFor(overlay, p.view)) return null;
  const close = () => app.ui.patch({ overlay: null });
  return (
    <Popover anchor={ANCHOR} align="end" label="view.optionsTitle" width={300} onClose={close}>
      <div className="vs-options">
        {viewOptionRows(p.view, p.boardByStatus).map((row) => <OptionRow key={row} row={row} own={p} close={close} />)}
      </div>
    </Popover>
  );
}

function OptionRow({ row, own, close }: { readonly row: ReturnType<typeof viewOptionRows>[number]; readonly own: ViewOptionsPopoverProps; readonly close: () => void }) {
  const { tt } = useI18n();
  const id = useId();
  switch (row) {
    case 'tlGroup':
      return (
        <>
          <div className="vs-options__row">
            <span id={id}>{tt('tl.groupBy')}</span>
            <Segmented size="sm" labelledBy={id} act="tlGroup" value={own.values.tlGroup} onValueChange={(value) => own.onChange({ tlGroup: value as TimelineGroup })}
              options={(['project', 'list', 'none'] as const).map((g) => ({ value: g, label: tt(`tl.group.${g}`) }))} />
          </div>
          <div className="menu-sep" role="separator" />
        </>
      );
    case 'showDone':
    case 'spans':
    case 'showSub':
      return (
        // The label shows beside its switch, and a click on it flips the switch.
        <label className="vs-options__row vs-switch">
          <span aria-hidden="true">{tt(LABELS[row])}</span>
          <Switch label={tt(LABELS[row])} act="viewOption" arg={row} checked={own.values[row]} onCheckedChange={(on) => own.onChange({ [row]: on })} />
        </label>
      );
    case 'collapseAll': {
      const item = collapseAllOf(own.values);
      return <Button variant="tertiary" label={tt(item.label)} act="viewCollapseAll" onClick={() => { own.onChange(item.patch); close(); }} />;
    }
    case 'reset':
      return (
        <>
          <div className="menu-sep" role="separator" />
          <Button variant="tertiary" label={tt('view.reset')} act="viewReset" onClick={own.onReset} />
        </>
      );
  }
}

/** The popover of a view whose options live in its `useDateView` record. */
export function DateViewOptions({ v, boardByStatus }: {
  readonly v: { readonly app: AppContainer; readonly viewKey: string; readonly options: ViewOptionValues; readonly setOptions: (patch: Partial<ViewOptionValues>) => boolean; readonly reread: () => void };
  readonly boardByStatus?: boolean;
}) {
  const { tt } = useI18n();
  const change = (patch: Partial<ViewOptionValues>) => {
    if (!v.setOptions(patch)) v.app.feedback.toast({ key: 'toast.saveFailed', params: { title: tt(`nav.${v.viewKey}`) }, tone: 'error' });
  };
  return <ViewOptionsPopover view={v.viewKey} values={v.options} onChange={change} boardByStatus={boardByStatus}
    onReset={() => resetViewOptions(v.app, v.viewKey, v.reread)} />;
}
