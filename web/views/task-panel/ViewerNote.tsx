// The note above a task the user may only view, naming who owns its list.
import { useI18n } from '../../app/AppRoot';
import { Callout } from '../../ui/feedback/Banner';

export type SharedListViewer = { readonly viewer: boolean; readonly ownerName: string };

/** This program keeps no directory of people, so the owner of a shared list has no name here. */
export function sharedListViewer(_app: unknown, _listId: string | null, readonly: boolean, _lang: string): SharedListViewer {
  return { viewer: readonly, ownerName: '' };
}

/**
 * Without an owner's name the sentence would read "… can give you edit access"
 * with nobody in it; the header's "View only" badge then says it alone.
 */
export function ViewerNote({ ownerName }: { readonly ownerName: string }) {
  const i18n = useI18n();
  if (ownerName.trim() === '') return null;
  return (
    <Callout tone="neutral" icon="tool.show" role="note" compact>
      {i18n.t('share.viewerNote', { owner: i18n.U(ownerName) })}
    </Callout>
  );
}
