// The open task's "Depends on…" row: its predecessors as removable chips
// and the way to add one, in place in the main window, else as an overlay.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { Badge, UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { runDependencyLink } from './dependency-link';
import { dependencyTaskOf, predecessorsOf } from './dependency-model';
import { DependencyPicker } from './DependencyPicker';
import { useDependencies } from './use-dependencies';

export type DependenciesSectionProps = { readonly taskId: string; readonly readOnly?: boolean };

export function DependenciesSection({ taskId, readOnly }: DependenciesSectionProps) {
  const app = useApp();
  const { tt } = useI18n();
  const { model } = useReadModelState(app);
  const links = useDependencies(app);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [picking, setPicking] = useState(false);
  const task = dependencyTaskOf(model, taskId);
  const before = predecessorsOf(model, links, taskId);
  if (!task || before.length === 0) return null;
  const locked = readOnly === true || task.readonly;
  const remove = async (predecessorId: string) => {
    setBusy(true);
    setError(null);
    const key = await runDependencyLink(app, predecessorId, taskId, true);
    setBusy(false);
    if (key === null) return;
    setError(key);
    app.feedback.error({ key });
  };
  const add = () => {
    if (app.role === 'main') setPicking(true);
    else app.ui.patch({ overlay: { type: 'dependency', arg: taskId } });
  };
  return (
    <div className="prop dep-row" data-section="dependencies">
      <span className="prop__label"><Icon name="field.dependency" /> {tt('dep.add')}</span>
      <div className="dep-row__value">
        <div className="dep-chips" role="list" aria-label={tt('dep.add')}>
          {before.map((p) => (
            <span role="listitem" key={p.id}>
              <Badge outline remove={locked || busy ? undefined : tt('dep.remove')} removeAttrs={{ 'data-act': 'removeDependency', 'data-arg': p.id }}
                onRemove={() => void remove(p.id)}><UserText>{p.title}</UserText></Badge>
            </span>
          ))}
          {locked ? null : <Button variant="link" label={tt('common.add')} act="addDependency" arg={taskId} onClick={add} />}
        </div>
        {error ? <InlineMessage tone="error" live>{tt(error)}</InlineMessage> : null}
      </div>
      {picking ? <DependencyPicker taskId={taskId} onClose={() => setPicking(false)} /> : null}
    </div>
  );
}

/** The picker for the overlay "dependency" of windows other than the main window. */
export function DependencyOverlayHost() {
  const app = useApp();
  const { overlay } = useUiState(app);
  if (overlay?.type !== 'dependency' || typeof overlay.arg !== 'string') return null;
  return <DependencyPicker taskId={overlay.arg} onClose={() => app.ui.patch({ overlay: null })} />;
}
