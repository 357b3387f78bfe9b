// The assign (a list's projects, a project's lists) and move dialogs.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { foldText } from '../../core/text-fold';
import { ColourDot } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { CheckField } from '../../ui/kit/Checkbox';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import type { WorkspaceDialogOverlay } from './dialog-overlay';
import type { AssignModel, ChooseListsModel, MoveModel } from './workspace-dialog-model';
import { closeOverlayOf, patchOverlay, prepareWorkspace, type WorkspaceApp } from './workspace-app';

const matches = (name: string, query: string) => foldText(name).includes(foldText(query.trim()));

type AssignProps = { readonly app: WorkspaceApp; readonly model: AssignModel | ChooseListsModel; readonly overlay: WorkspaceDialogOverlay };

export function AssignDialog({ app, model, overlay }: AssignProps) {
  const { t, tt } = useI18n();
  const [checked, setChecked] = useState(() => new Set(model.rows.filter((r) => r.checked).map((r) => r.id)));
  const [query, setQuery] = useState('');
  const type = overlay.type;
  const save = async () => {
    if (overlay.busy) return;
    patchOverlay(app, type, { busy: true, error: null });
    await prepareWorkspace(app);
    const outcome = await (model.kind === 'assign'
      ? app.commands.run('list.assignProjects', { listId: model.subjectId, projectIds: [...checked] })
      : app.commands.run('project.assignLists', { projectId: model.subjectId, listIds: [...checked], eligibleListIds: model.rows.map((r) => r.id) })
    ).catch(() => null);
    if (!outcome?.ok) return patchOverlay(app, type, { busy: false, error: 'save.failed' });
    closeOverlayOf(app, type);
  };
  const rows = model.rows.filter((r) => !model.search || matches(r.name, query));
  const title = model.kind === 'assign' ? t('assign.title', { name: model.subjectName }) : t('ws.listsIn', { project: model.subjectName });
  return (
    <Dialog title={title} desc="assign.desc" size="sm" busy={overlay.busy === true} onSubmit={() => void save()} onClose={() => closeOverlayOf(app, type)}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={overlay.busy === true} onClick={() => closeOverlayOf(app, type)} />}
        primary={<Button label={tt('common.save')} variant="primary" busy={overlay.busy === true} onClick={() => void save()} />} />}>
      {overlay.error ? <div className="dialog__error"><InlineMessage tone="error">{tt('save.failed')}</InlineMessage></div> : null}
      {model.search ? <TextField value={query} aria={tt('assign.search')} placeholder={tt('assign.search')} icon="tool.search" onValueChange={setQuery} /> : null}
      {model.kind === 'assign' && model.none ? <p>{tt('assign.none')}</p> : null}
      <div className="col">
        {rows.map((r) => (
          <CheckField key={r.id} state={checked.has(r.id)}
            label={<span className="row"><ColourDot slot={r.slot} /> <span className="u" dir="auto">{r.name}</span></span>}
            onToggle={(on) => setChecked((now) => {
              const next = new Set(now);
              if (on) next.add(r.id);
              else next.delete(r.id);
              return next;
            })} />
        ))}
      </div>
    </Dialog>
  );
}

type MoveProps = { readonly app: WorkspaceApp; readonly model: MoveModel; readonly overlay: WorkspaceDialogOverlay; readonly afterMove?: () => void };

export function MoveDialog({ app, model, overlay, afterMove }: MoveProps) {
  const { t, tt, lang } = useI18n();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState<string | null>(model.targetId);
  const [keep, setKeep] = useState(false);
  const shown = model.options.filter((o) => matches(o.name, query));
  const chosen = shown.find((o) => o.id === active) ?? shown[0] ?? null;
  const move = async (toListId: string | undefined) => {
    if (overlay.busy || !toListId) return;
    patchOverlay(app, 'move', { busy: true, error: null });
    await prepareWorkspace(app);
    const fromListId = model.options.find((o) => o.current)?.id ?? null;
    const outcome = await app.commands.run('task.move', { taskIds: model.taskIds, fromListId, toListId, keepCurrent: keep }).catch(() => null);
    if (!outcome?.ok) return patchOverlay(app, 'move', { busy: false, error: 'save.failed' });
    closeOverlayOf(app, 'move');
    afterMove?.();
  };
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    const at = shown.findIndex((o) => o.id === chosen?.id);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const next = shown[Math.min(shown.length - 1, Math.max(0, at + (e.key === 'ArrowDown' ? 1 : -1)))];
      if (next) setActive(next.id);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      void move(chosen?.id);
    }
  };
  const n = model.taskIds.length;
  const sep = lang === 'ar' ? '، ' : ', ';
  return (
    <Dialog title={n > 1 ? t('move.titleN', { n }) : t('move.title', { title: model.taskTitle })} desc={n > 1 ? 'move.descMany' : 'move.desc'} size="sm"
      busy={overlay.busy === true} onClose={() => closeOverlayOf(app, 'move')}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={overlay.busy === true} onClick={() => closeOverlayOf(app, 'move')} />}
        primary={<Button label={tt('move.confirm', { list: chosen?.name ?? '' })} variant="primary" disabled={chosen === null} busy={overlay.busy === true}
          onClick={() => void move(chosen?.id)} />} />}>
      {overlay.error ? <div className="dialog__error"><InlineMessage tone="error">{tt('save.failed')}</InlineMessage></div> : null}
      <TextField value={query} aria={tt('move.search')} placeholder={tt('move.search')} icon="tool.search" role="combobox"
        inputAttrs={{ 'aria-controls': 'move-options', 'aria-activedescendant': chosen ? `move-${chosen.id}` : undefined, 'data-autofocus': '' }}
        onValueChange={(v) => (setQuery(v), setActive(null))} onKeyDown={onKey} />
      <div role="listbox" id="move-options" aria-label={tt('move.search')} className="move-options">
        {shown.map((o) => (
          <div key={o.id} id={`move-${o.id}`} role="option" aria-selected={o.id === chosen?.id} className={o.id === chosen?.id ? 'list-item is-active' : 'list-item'}
            onPointerEnter={() => setActive(o.id)} onClick={() => setActive(o.id)}>
            <ColourDot slot={o.slot} />
            <span className="u trunc" dir="auto">{o.name}</span>
            <span className="t-caption t-secondary">{o.projectNames.length > 0 ? o.projectNames.join(sep) : tt('ws.noProject')}</span>
            {o.current ? <span className="t-caption">{tt('move.current')}</span> : null}
          </div>
        ))}
      </div>
      <CheckField state={keep} label={tt('move.keepHereN', { n })} hint={tt('move.keepHint')} onToggle={setKeep} />
    </Dialog>
  );
}
