// Choosing the task to save as a template, and editing a template's sub-tasks.
import { useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { templateTaskPicker } from '../../commands/template-pages';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { IconButton } from '../../ui/kit/IconButton';
import { SearchField } from '../../ui/kit/SearchField';
import { TextField } from '../../ui/kit/TextField';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { useTemplates } from '../smart/use-side-stores';
import { editTemplateSubtasks } from './template-actions';
import { HEADER_ACTION_ID, idSelector, moreIdOf } from './template-ids';

function closeOf(app: AppContainer, type: string) {
  return () => {
    if (app.ui.get().overlay?.type === type) app.ui.patch({ overlay: null });
  };
}

/** Up from no option goes to the last; the ends stay put. */
export function stepActive(active: number, count: number, key: 'ArrowDown' | 'ArrowUp'): number {
  if (count === 0) return -1;
  if (key === 'ArrowUp') return active < 0 ? count - 1 : Math.max(0, active - 1);
  return Math.min(count - 1, active + 1);
}

export function ChooseTaskDialog({ app }: { readonly app: AppContainer }) {
  const { tt } = useI18n();
  const { model } = useReadModelState(app);
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(-1);
  const found = useMemo(() => templateTaskPicker(model, query), [model, query]);
  const close = closeOf(app, 'chooseTask');
  const pick = (id: string) => app.ui.patch({ overlay: { type: 'saveTemplate', arg: id } });
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setActive(stepActive(active, found.length, e.key));
    } else if (e.key === 'Enter' && found[active]) {
      e.preventDefault();
      e.stopPropagation();
      pick(found[active].id);
    }
  };
  return (
    <Dialog title="tpl.chooseTaskTitle" size="md" focusAfter={`#${HEADER_ACTION_ID}`} onClose={close}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} onClick={close} />} />}>
      <div onKeyDownCapture={onKeyDown}>
        <SearchField value={query} aria={tt('tpl.chooseTaskSearch')} placeholder={tt('tpl.chooseTaskSearch')}
          onValueChange={(v) => {
            setQuery(v);
            setActive(-1);
          }} onQuery={() => {}} />
        <ul className="tpl-save-list" role="listbox" aria-label={tt('tpl.chooseTaskTitle')}>
          {found.slice(0, 50).map((task, i) => (
            <li key={task.id} role="option" aria-selected={i === active} className={`list-item${i === active ? ' is-active' : ''}`}
              data-task-id={task.id} onClick={() => pick(task.id)}>
              <span className="u" dir="auto">{task.title}</span>
              <span className="t-caption t-secondary"> {[task.listName, task.projectName].filter(Boolean).join(' · ')}</span>
            </li>
          ))}
        </ul>
      </div>
    </Dialog>
  );
}

export function EditSubtasksDialog({ app, templateId }: { readonly app: AppContainer; readonly templateId: string }) {
  const { tt } = useI18n();
  const announcer = useAnnouncer();
  const state = useTemplates(app);
  const template = state.templates.find((t) => t.id === templateId && t.deletedAt === null);
  const [children, setChildren] = useState<string[] | null>(null);
  const [draft, setDraft] = useState('');
  const [busy, setBusy] = useState(false);
  const list = useRef<HTMLUListElement>(null);
  const close = closeOf(app, 'editSubtasks');
  if (!template) return null;
  const titles = children ?? template.payload.root.children.map((c) => c.title);
  const move = (at: number, by: number) => {
    const next = [...titles];
    const [item] = next.splice(at, 1);
    next.splice(at + by, 0, item as string);
    setChildren(next);
    announcer.announce(tt('ws.movedTo', { name: item, pos: at + by + 1, total: next.length }));
  };
  const remove = (at: number) => {
    const next = titles.filter((_, i) => i !== at);
    setChildren(next);
    requestAnimationFrame(() => {
      // The row that took the removed one's place; after the last row, the add field.
      const row = list.current?.children[at];
      const target = row?.querySelector<HTMLElement>('[data-act="removeSub"]') ?? document.querySelector<HTMLElement>('[data-field="subAdd"]');
      target?.focus();
    });
  };
  const add = () => {
    if (draft.trim() === '') return;
    setChildren([...titles, draft.trim()]);
    setDraft('');
  };
  const save = async () => {
    if (busy) return;
    setBusy(true);
    const ok = await editTemplateSubtasks(app, templateId, titles);
    setBusy(false);
    if (ok) close();
  };
  return (
    <Dialog title="tpl.editSubTitle" size="md" busy={busy} focusAfter={idSelector(moreIdOf(templateId))} onClose={close}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} onClick={close} />}
        primary={<Button label={tt('common.save')} variant="primary" busy={busy} act="saveSubs" onClick={() => void save()} />} />}>
      <ul className="tpl-save-list" ref={list}>
        {titles.map((title, i) => (
          <li key={`${i}:${title}`} className="tpl-card__head">
            <span className="tpl-card__name u" dir="auto">{title}</span>
            <IconButton icon="act.moveUp" size="sm" label={tt('task.moveUp')} disabled={i === 0} onClick={() => move(i, -1)} />
            <IconButton icon="act.moveDown" size="sm" label={tt('task.moveDown')} disabled={i === titles.length - 1} onClick={() => move(i, 1)} />
            <IconButton icon="act.close" size="sm" label={tt('common.remove')} act="removeSub" onClick={() => remove(i)} />
          </li>
        ))}
      </ul>
      <TextField value={draft} aria={tt('sub.add')} placeholder={tt('sub.addPlaceholder')} inputAttrs={{ 'data-field': 'subAdd' }}
        onValueChange={setDraft} onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            e.stopPropagation();
            add();
          }
        }} />
    </Dialog>
  );
}
