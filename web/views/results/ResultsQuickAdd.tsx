// The results page's quick-add bar: it adds to the page's target list, which
// the list button (or Alt+Down in the bar) changes for this page.
import { useState, type KeyboardEvent } from 'react';
import { useApp } from '../../app/AppRoot';
import { QuickCaptureListPicker, type PickerList } from '../capture/QuickCaptureListPicker';
import { WorkspaceQuickAdd } from '../capture/WorkspaceQuickAdd';
import { storeResultsPrefs } from './use-results-page';

export type ResultsQuickAddProps = {
  readonly smart: string | undefined;
  readonly target: { readonly id: string; readonly name: string };
  readonly choices: readonly PickerList[];
};

export function ResultsQuickAdd({ smart, target, choices }: ResultsQuickAddProps) {
  const app = useApp();
  const [open, setOpen] = useState(false);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'ArrowDown' || !e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    e.preventDefault();
    setOpen(true);
  };
  return (
    <div className="ws-list__qa" onKeyDown={onKeyDown}>
      <WorkspaceQuickAdd listId={target.id} listName={target.name}
        picker={{ targetLabel: target.name, listMenuOpen: open, onListMenu: () => setOpen((was) => !was) }} />
      {open ? (
        <QuickCaptureListPicker lists={choices} current={target.id} onClose={() => setOpen(false)} onSelect={(listId) => {
          setOpen(false);
          storeResultsPrefs(app, smart, { qaList: listId });
        }} />
      ) : null}
    </div>
  );
}
