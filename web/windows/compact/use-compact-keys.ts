// The compact window's own keyboard dispatcher over the shortcut table, with
// the row shortcuts of a list body bound to its task rows.
import type { RefObject } from 'react';
import type { AppContainer } from '../../app/app';
import { useRowKeys } from '../../views/list/use-row-keys';
import { useOwnDispatcher } from '../frame/own-dispatcher';
import type { CompactRowActions } from './compact-rows';

/** `quickAdd`: the level shows its quick-add field, which "keys.addTask" focuses; otherwise the key is left alone. */
export function useCompactKeys(app: AppContainer, root: RefObject<HTMLElement | null>, rows: CompactRowActions | null, quickAdd: boolean): void {
  const dispatcher = useOwnDispatcher(app);
  const ignore = () => {};
  useRowKeys(dispatcher, root, {
    addTask: quickAdd ? () => root.current?.querySelector<HTMLElement>('.win-qa .quick-add__input')?.focus() : undefined,
    done: rows?.toggleDone ?? ignore,
    timer: rows?.timer ?? ignore,
    rename: rows?.rename ?? ignore,
    moveTo: rows?.showInMain ?? ignore,
    reorder: rows?.reorder ?? ignore,
    nest: rows?.nest ?? ignore,
    duplicate: rows?.duplicate ?? ignore,
    delete: rows?.delete ?? ignore,
  });
}
