// The page's view of the registry and the switcher, redrawn when either changes.
import { useCallback, useState, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { findSource, listDataSources, type DataSource } from '../../app/boot/startup-source';
import { resolveDataSource } from '../../sources/source-registry';
import { sourceSwitcherOf, currentSourceOf } from '../../sources/source-switcher-of';
import type { SourceSwitcher, SwitcherState } from '../../sources/source-switcher';
import { useI18n } from '../../app/AppRoot';
import { sourceNameRef } from './source-rows';

export function useSwitcher(app: AppContainer): [SourceSwitcher, SwitcherState] {
  const switcher = sourceSwitcherOf(app);
  return [switcher, useSyncExternalStore(switcher.subscribe, switcher.get)];
}

/**
 * The source this window has open: its registry record; when the list no longer
 * has it (a server removed while the window still runs on it), the record rebuilt
 * from what the window opened, so it is not taken for the online service.
 */
export function openSourceOf(app: Pick<AppContainer, 'platform' | 'source'>, list: readonly DataSource[]): DataSource {
  return findSource(list, app.source.id) ?? resolveDataSource(app.platform.storage, app.source) ?? currentSourceOf(app);
}

/** The listed sources; `reread` after a write of this window redraws them. */
export function useSourceList(app: AppContainer): { readonly list: readonly DataSource[]; readonly open: DataSource; reread(): void } {
  const [, setRevision] = useState(0);
  const reread = useCallback(() => setRevision((n) => n + 1), []);
  const list = listDataSources(app.platform.storage);
  return { list, open: openSourceOf(app, list), reread };
}

/** A source's name as a person reads it. */
export function useSourceName(): (source: DataSource) => string {
  const { tt } = useI18n();
  return (source) => {
    const ref = sourceNameRef(source);
    return tt(ref.key, ref.params);
  };
}
