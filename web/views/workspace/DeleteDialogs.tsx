// The list and project delete confirmations: what goes and what stays, then
// the delete through the checks of the delete flow.
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { TaskCounts } from '../../app/data/delete-readers';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import type { Consequence } from '../../ui/kit/FormActions';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { listsModel } from '../models/workspace-lookups';
import { confirmListDelete, confirmProjectDelete, deleteFacts, readDeleteCounts, type WorkspaceSharing } from './delete-flow';
import type { WorkspaceDialogOverlay } from './dialog-overlay';
import { workspaceDialogModel, type DeleteListModel, type DeleteProjectModel } from './workspace-dialog-model';
import { closeOverlayOf, patchOverlay, type WorkspaceApp } from './workspace-app';

type Props = { readonly app: WorkspaceApp; readonly overlay: WorkspaceDialogOverlay; readonly sharing: WorkspaceSharing };

function joinNames(lang: string, names: readonly string[]): string {
  return new Intl.ListFormat(lang, { type: 'conjunction' }).format(names);
}

/** The row that takes the focus after a list goes: the next list, else the one before, else "All lists". */
function focusAfterDelete(app: WorkspaceApp, listId: string): string {
  const ids = listsModel({ model: app.readModel.get(), now: app.platform.clock.now(), scope: app.ui.get().scope }).lists.map((l) => l.id);
  const at = ids.indexOf(listId);
  return ids[at + 1] ?? ids[at - 1] ?? 'all';
}

type Counts = 'pending' | 'failed' | { comments: TaskCounts; attachments: TaskCounts };

/** The members of the shares of these lists, asked for when the dialog opens; re-renders as they arrive. */
function useShareMembers(sharing: WorkspaceSharing, listIds: readonly string[]): void {
  const asked = listIds.join('\n');
  const names = () => listIds.map((id) => sharing.ownedShare('list', id)?.join('\n') ?? '').join('\n\n');
  useSyncExternalStore(sharing.subscribe, names);
  useEffect(() => {
    for (const id of asked.split('\n')) if (id !== '') void sharing.load('list', id);
  }, [sharing, asked]);
}

export function DeleteListDialog({ app, overlay, sharing }: Props) {
  const { t, lang } = useI18n();
  const rm = useReadModelState(app);
  const [counts, setCounts] = useState<Counts>('pending');
  useEffect(() => {
    let live = true;
    readDeleteCounts(app).then((c) => live && setCounts(c), () => {
      if (!live) return;
      setCounts('failed');
      patchOverlay(app, 'deleteList', { error: 'del.listFailed', consequenceReadFailed: true });
    });
    return () => void (live = false);
  }, [app, overlay.arg]);
  const ready = typeof counts === 'object';
  useShareMembers(sharing, [overlay.arg]);
  const m = useMemo(() => workspaceDialogModel({
    model: rm.model, overlay, scope: app.ui.get().scope, deletion: ready ? deleteFacts(app, 'deleteList', overlay.arg, counts) : null,
  }), [rm.model, overlay, counts]) as DeleteListModel | null;
  const name = m?.facts.name ?? rm.model.lists.find((l) => l.list.id === overlay.arg)?.list.title ?? '';
  const members = sharing.ownedShare('list', overlay.arg);
  const consequences: Consequence[] = !m || m.unavailable ? [] : [
    { text: 'del.listTasks', params: { n: m.facts.deletedCount } },
    ...(m.facts.hasSubOrFiles ? [{ text: 'del.listSubAndFiles' }] : []),
    ...(members && members.length > 0 ? [{ text: 'del.listShared', params: { names: joinNames(lang, members) } }] : []),
    ...(m.facts.keptCount > 0 ? [{ text: 'del.listKeptMulti', params: { n: m.facts.keptCount }, kept: true }] : []),
    ...(m.facts.keptProjects ? [{ text: 'del.listKeptProjects', kept: true }] : []),
  ];
  const confirm = async () => {
    if (!m || overlay.busy) return;
    patchOverlay(app, 'deleteList', { busy: true, error: null });
    const next = focusAfterDelete(app, overlay.arg);
    const outcome = await confirmListDelete(app, sharing, m);
    if (!outcome.ok) return patchOverlay(app, 'deleteList', { busy: false, error: outcome.error });
    closeOverlayOf(app, 'deleteList');
    app.ui.patch({ navFocus: next });
  };
  const error = typeof overlay.error === 'string' ? overlay.error : undefined;
  return (
    <ConfirmDialog title={t('del.listTitle', { name })} confirmLabel="del.deleteList" busyLabel="del.deleting" busy={overlay.busy === true}
      confirmDisabled={!ready || !m || m.confirmation === null} error={error} consequences={consequences}
      onConfirm={() => void confirm()} onCancel={() => closeOverlayOf(app, 'deleteList')} />
  );
}

export function DeleteProjectDialog({ app, overlay, sharing }: Props) {
  const { t, tt, lang } = useI18n();
  const rm = useReadModelState(app);
  const [choice, setChoice] = useState<'keep' | 'all'>('keep');
  const m = useMemo(() => workspaceDialogModel({
    model: rm.model, overlay, scope: app.ui.get().scope, deletion: deleteFacts(app, 'deleteProject', overlay.arg, null),
  }), [rm.model, overlay]) as DeleteProjectModel | null;
  useShareMembers(sharing, m?.facts.exclusiveListIds ?? []);
  if (!m) return null;
  const { facts } = m;
  const offer = facts.offerChoice && facts.exclusiveCount > 0;
  const titleOf = (id: string) => rm.model.lists.find((l) => l.list.id === id)?.list.title ?? '';
  const consequences: Consequence[] = m.unavailable ? [] : [
    ...(offer && choice === 'all' ? facts.exclusiveListIds.flatMap((id) => {
      const members = sharing.ownedShare('list', id);
      return members && members.length > 0 ? [{ text: 'del.projectSharedWith', params: { list: titleOf(id), names: joinNames(lang, members) } }] : [];
    }) : []),
    ...(offer ? facts.sharedListNames.map((list) => ({ text: 'del.projectKeptShared', params: { list }, kept: true })) : []),
    // A project without lists keeps nothing, so it says nothing about kept lists.
    ...(offer || facts.sharedListNames.length === 0 ? [] : [{ text: 'del.projectNoExclusive', kept: true }]),
  ];
  const confirm = async () => {
    if (overlay.busy) return;
    patchOverlay(app, 'deleteProject', { busy: true, error: null });
    const outcome = await confirmProjectDelete(app, sharing, m, offer ? choice : 'keep');
    if (!outcome.ok) return patchOverlay(app, 'deleteProject', { busy: false, error: outcome.error });
    closeOverlayOf(app, 'deleteProject');
  };
  const choiceGroup = offer ? (
    <RadioGroup layout="rich" value={choice} onValueChange={(v) => setChoice(v === 'all' ? 'all' : 'keep')} label={tt('del.projectDesc')} options={[
      { value: 'keep', label: tt('del.projectKeepLists'), desc: tt('del.projectKeepListsHint', { n: facts.exclusiveCount }) },
      {
        value: 'all', label: tt('del.projectDeleteAll'),
        desc: tt('del.projectDeleteAllHint', { listsN: tt('lists.n', { n: facts.exclusiveCount }), tasksN: tt('tasks.n', { n: facts.exclusiveTaskCount }) }),
      },
    ]} />
  ) : null;
  const error = typeof overlay.error === 'string' && overlay.error !== 'all' ? overlay.error : undefined;
  return (
    <ConfirmDialog title={t('del.projectTitle', { name: facts.name })} desc={offer ? 'del.projectDesc' : 'del.permanent'} size="md"
      confirmLabel="del.deleteProject" busyLabel="del.deleting" busy={overlay.busy === true} confirmDisabled={m.confirmation === null}
      error={error} choice={choiceGroup} consequences={consequences}
      onConfirm={() => void confirm()} onCancel={() => closeOverlayOf(app, 'deleteProject')} />
  );
}
