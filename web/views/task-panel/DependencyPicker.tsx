// The picker dialog: choose one task the open task will wait for.
import { useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { runDependencyLink } from './dependency-link';
import { dependencyTaskOf, pickerCandidates } from './dependency-model';
import { useDependencies } from './use-dependencies';

export type DependencyPickerProps = { readonly taskId: string; readonly onClose: () => void };

export function DependencyPicker({ taskId, onClose }: DependencyPickerProps) {
  const app = useApp();
  const { t, tt } = useI18n();
  const { model } = useReadModelState(app);
  const links = useDependencies(app);
  const [query, setQuery] = useState('');
  const [chosen, setChosen] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const task = dependencyTaskOf(model, taskId);
  if (!task || task.readonly) return null;
  const shown = pickerCandidates(model, links, taskId, query);
  const active = shown.some((c) => c.id === chosen) ? chosen : null;
  const save = async () => {
    if (busy || active === null) return;
    setBusy(true);
    setError(null);
    const key = await runDependencyLink(app, active, taskId);
    setBusy(false);
    if (key === null) return onClose();
    setError(key);
    app.feedback.error({ key });
  };
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const at = shown.findIndex((c) => c.id === active);
    const next = shown[Math.min(shown.length - 1, Math.max(0, at + (e.key === 'ArrowDown' ? 1 : -1)))];
    if (next) setChosen(next.id);
  };
  return (
    <Dialog title={t('dep.dialogTitle', { title: task.title })} size="sm" busy={busy} onSubmit={() => void save()} onClose={onClose} id="dep-picker"
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={busy} onClick={onClose} />}
        primary={<Button label={tt('common.save')} variant="primary" act="saveDependency" disabled={active === null} busy={busy} onClick={() => void save()} />} />}>
      <TextField value={query} aria={tt('dep.add')} placeholder={tt('dep.add')} icon="tool.search" role="combobox"
        inputAttrs={{ 'aria-controls': 'dep-options', 'aria-activedescendant': active ? `dep-opt-${active}` : undefined, 'data-autofocus': '' }}
        onValueChange={setQuery} onKeyDown={onKey} />
      <div role="listbox" id="dep-options" aria-label={tt('dep.add')} className="dep-options">
        {shown.map((c) => (
          <div key={c.id} id={`dep-opt-${c.id}`} role="option" aria-selected={c.id === active} data-task-option={c.id}
            className={c.id === active ? 'list-item is-active' : 'list-item'} onClick={() => setChosen(c.id)}>
            <span className="u trunc" dir="auto">{c.title}</span>
          </div>
        ))}
      </div>
      {error ? <InlineMessage tone="error" live>{tt(error)}</InlineMessage> : null}
    </Dialog>
  );
}
