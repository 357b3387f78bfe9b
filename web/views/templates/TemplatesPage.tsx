// The templates page: a card per template with rename (F2), delete (Delete),
// its menu and "Add to a list…", and the action that saves a task as one.
import { useMemo, useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { templatesStore } from '../../commands/template-store';
import { templatesPageModel, type TemplateCard } from '../../commands/template-pages';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { PageHeader } from '../../ui/kit/heads';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineEdit } from '../../ui/kit/InlineEdit';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { useTemplates } from '../smart/use-side-stores';
import { deleteTemplate, renameTemplate } from './template-actions';
import { HEADER_ACTION_ID, moreIdOf, PAGE_TITLE_ID } from './template-ids';


/** Focus moves only when it was lost; a field the user went on to type in keeps it. */
function focusLater(id: string): void {
  requestAnimationFrame(() => {
    const now = document.activeElement;
    if (now === null || now === document.body) document.getElementById(id)?.focus();
  });
}

/** After a card goes, focus moves to the next card's more button, else the previous one, else the header action. */
function focusAfterDelete(cards: readonly TemplateCard[], id: string): string {
  const at = cards.findIndex((c) => c.id === id);
  const next = cards[at + 1] ?? cards[at - 1];
  return next === undefined ? HEADER_ACTION_ID : moreIdOf(next.id);
}

function Card({ app, card, renaming, onRename, onDelete }: {
  readonly app: AppContainer;
  readonly card: TemplateCard;
  readonly renaming: boolean;
  readonly onRename: (on: boolean) => void;
  readonly onDelete: () => void;
}) {
  const { tt } = useI18n();
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (renaming || (e.target as Element).closest('input')) return;
    if (e.key === 'F2') {
      e.preventDefault();
      onRename(true);
    } else if (e.key === 'Delete') {
      e.preventDefault();
      onDelete();
    }
  };
  return (
    <article className="card card--pad tpl-card" data-template-id={card.id} aria-label={card.name} onKeyDown={onKeyDown}>
      <div className="tpl-card__head">
        <Icon name="obj.template" />
        {renaming ? (
          <span className="tpl-card__name">
            <InlineEdit text={card.name} editing aria="common.rename" onCommit={(name) => {
              onRename(false);
              return renameTemplate(app, card.id, name).then(() => focusLater(moreIdOf(card.id)));
            }} onCancel={() => {
              onRename(false);
              focusLater(moreIdOf(card.id));
            }} />
          </span>
        ) : <span className="tpl-card__name u" dir="auto">{card.name}</span>}
        <IconButton id={moreIdOf(card.id)} icon="act.more" size="sm" label={tt('tpl.actions')} popup="menu" act="templateMenu" arg={card.id}
          onClick={() => app.ui.patch({ overlay: { type: 'menu', menu: 'template', arg: card.id, anchor: moreIdOf(card.id) } })} />
      </div>
      <div className="tpl-card__meta">{tt('tpl.subtasksN', { n: card.subtasks })}</div>
      <div>
        <Button id={`tpl-apply-${card.id}`} variant="secondary" size="sm" label={tt('tpl.applyTo')} popup="menu" act="tplLists" arg={card.id}
          onClick={() => app.ui.patch({ overlay: { type: 'menu', menu: 'tplLists', arg: card.id, anchor: `tpl-apply-${card.id}`, align: 'start' } })} />
      </div>
    </article>
  );
}

export function TemplatesPage() {
  const app = useApp();
  const { tt } = useI18n();
  const state = useTemplates(app);
  const { model } = useReadModelState(app);
  const ui = useUiState(app);
  const cards = useMemo(() => templatesPageModel(state.templates, model).templates, [state.templates, model]);
  const renamingOverlay = (ui.overlay as { type?: string; arg?: string } | null)?.type === 'tplRename' ? (ui.overlay as { arg?: string }).arg : undefined;
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const renaming = renamingOverlay ?? renamingId;
  const remove = async (id: string) => {
    const next = focusAfterDelete(cards, id);
    if (await deleteTemplate(app, id)) focusLater(next);
  };
  const header = (
    <PageHeader title={tt('nav.templates')} titleId={PAGE_TITLE_ID} scope={false} sub={tt('tpl.sub')}
      actions={<Button id={HEADER_ACTION_ID} variant="primary" size="sm" icon="act.add" label={tt('tpl.fromTask')} act="chooseTask"
        onClick={() => app.ui.patch({ overlay: { type: 'chooseTask' } })} />} />
  );
  let body = null;
  if (state.failed && !state.loaded) {
    body = <EmptyState variant="error" icon="fb.error" title={tt('view.errorTitle')} body={tt('view.errorBody')}
      actions={<Button variant="secondary" label={tt('common.retry')} act="retry" onClick={() => void templatesStore(app).load()} />} />;
  } else if (state.loaded && cards.length === 0) {
    body = <EmptyState icon="obj.template" title={tt('tpl.emptyTitle')} body={tt('tpl.emptyBody')} />;
  } else if (state.loaded) {
    body = (
      <div className="tpl-grid">
        {cards.map((card) => (
          <Card key={card.id} app={app} card={card} renaming={renaming === card.id}
            onRename={(on) => {
              setRenamingId(on ? card.id : null);
              if (!on && renamingOverlay !== undefined) app.ui.patch({ overlay: null });
            }}
            onDelete={() => void remove(card.id)} />
        ))}
      </div>
    );
  }
  return (
    <section className="view tpl-page" aria-labelledby={PAGE_TITLE_ID} data-undo-scope="templates">
      {header}
      {app.source.kind === 'device' ? <p className="tpl-page__note">{tt('tpl.deviceOnly')}</p> : null}
      {body}
    </section>
  );
}
