// The bar of a selection: leave, the count, select or deselect all, and the
// bulk actions (done or reopen, move, tags, delete), one at a time.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import type { BulkAction } from '../models/bulk-command';
import { bulkSelectionModel } from '../models/bulk-selection';
import { leaveSelectMode, runBulkAction, toggleAll } from './bulk-actions';

const NARROW_PX = 720;

export function SelectionBar({ drawn }: { readonly drawn: readonly string[] }) {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const { model } = useReadModelState(app);
  const [running, setRunning] = useState<BulkAction | null>(null);
  const [more, setMore] = useState(false);
  if (!ui.selectMode) return null;
  const sel = bulkSelectionModel({ model, selection: ui.selection, visibleIds: drawn });
  const allPicked = drawn.length > 0 && drawn.every((id) => ui.selection.has(id));
  const run = async (action: BulkAction) => {
    if (running !== null || sel.count === 0) return;
    setRunning(action);
    try {
      await runBulkAction(app, action, drawn);
    } finally {
      setRunning(null);
    }
  };
  const everyDone = sel.count > 0 && sel.openCount === 0;
  const move = () => {
    const first = drawn.find((id) => ui.selection.has(id)) ?? sel.selectedIds[0];
    if (first !== undefined) app.ui.patch({ overlay: { type: 'move', arg: first } });
  };
  const tags = () => app.ui.patch({ overlay: { type: 'bulkTags' } });
  const narrow = ui.width > 0 && ui.width < NARROW_PX;
  const busy = running !== null;
  const none = sel.count === 0;
  return (
    <div className="selection-bar results-bar" role="toolbar" aria-label={tt('bulk.toolbar')}>
      <Button variant="tertiary" size="sm" icon="act.close" label={tt('bulk.cancel')} act="bulkCancel" onClick={() => leaveSelectMode(app, drawn)} />
      <span className="selection-bar__count" role="status">{tt('bulk.selectedN', { n: sel.count })}</span>
      <Button variant="tertiary" size="sm" label={tt(allPicked ? 'bulk.deselectAll' : 'bulk.selectAll')} act="bulkAll" onClick={() => toggleAll(app, drawn)} />
      {none ? <span className="t-caption t-secondary">{tt('bulk.rangeHint')}</span> : null}
      <span className="results-bar__actions">
        <Button variant="secondary" size="sm" icon="act.check" label={tt(everyDone ? 'task.reopen' : 'task.markDone')} act="bulkDone"
          disabled={none || busy} busy={running === 'done' || running === 'reopen'}
          onClick={() => void run(everyDone ? 'reopen' : 'done')} />
        <Button variant="tertiary" size="sm" label={tt('task.reopen')} act="bulkReopen" disabled={none || busy || sel.doneCount === 0}
          disabledReason={sel.doneCount === 0 ? tt('bulk.noneDone') : undefined} onClick={() => void run('reopen')} />
        {narrow ? (
          <Button id="anchor-bulk-more" variant="tertiary" size="sm" icon="act.more" label={tt('ws.moreTools')} popup="menu" expanded={more}
            disabled={none || busy} onClick={() => setMore(true)} />
        ) : (
          <>
            <Button variant="tertiary" size="sm" icon="act.move" label={tt('task.moveTo')} act="bulkMove" disabled={none || busy} onClick={move} />
            <Button variant="tertiary" size="sm" icon="obj.tag" label={tt('task.addTags')} act="bulkTags" disabled={none || busy} onClick={tags} />
          </>
        )}
        <Button variant="danger" size="sm" icon="act.delete" label={tt('common.delete')} act="bulkDelete" disabled={none || busy}
          busy={running === 'delete'} onClick={() => void run('delete')} />
      </span>
      {more ? (
        <MenuPopover anchor="anchor-bulk-more" align="end" label="ws.moreTools"
          items={[{ label: 'task.moveTo', act: 'move' }, { label: 'task.addTags', act: 'tags' }]}
          onClose={() => setMore(false)} onSelect={(item) => {
            setMore(false);
            if (item.act === 'move') move();
            else tags();
          }} />
      ) : null}
    </div>
  );
}
