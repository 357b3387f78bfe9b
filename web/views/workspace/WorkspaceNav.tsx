// The workspace sidebar: header, the projects and lists sections, and the
// live line that reads out the last move.
import { useEffect, useMemo, useRef, type FocusEvent, type RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import { IconButton } from '../../ui/kit/IconButton';
import { Skeleton } from '../../ui/kit/Skeleton';
import { useDelayedBusy } from '../../ui/kit/delayed-busy';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { DesktopMoreMenu } from '../nav/DesktopMoreMenu';
import { openPalette } from '../palette/palette-overlay';
import { listsModel, projectsModel } from '../models/workspace-lookups';
import { ListsSection, ProjectsSection } from './NavSections';
import type { WorkspaceApp } from './workspace-app';
import { navRowIn } from './NavRow';
import { SmartSection } from '../smart/SmartSection';

function NavSkeleton({ rows }: { readonly rows: number }) {
  return (
    <div className="nav-skel" aria-hidden="true">
      {Array.from({ length: rows }, (_, i) => (
        <div className="nav-skel__row" key={i}><Skeleton shape="nav-dot" /><Skeleton w={40 + ((i * 17) % 40)} /></div>
      ))}
    </div>
  );
}

export function NavMovedAnnouncer({ app }: { readonly app: WorkspaceApp }) {
  const { tt } = useI18n();
  const moved = useUiState(app).navMoved;
  const text = !moved ? '' : 'edge' in moved ? tt(moved.edge === 'first' ? 'ws.alreadyFirst' : 'ws.alreadyLast')
    : tt('ws.movedTo', { name: moved.name, pos: moved.pos, total: moved.total });
  return <div className="sr-only" role="status" aria-live="polite">{text}</div>;
}

function useRowFocus(app: WorkspaceApp, root: RefObject<HTMLElement | null>, navFocus: string | null | undefined) {
  // The row named by navFocus takes the focus after each render.
  useEffect(() => {
    if (!navFocus) return;
    const row = navRowIn(root.current, navFocus);
    if (row && document.activeElement !== row && !row.contains(document.activeElement)) row.focus();
  });
  return (e: FocusEvent<HTMLElement>) => {
    const from = (e.target as HTMLElement).closest?.('[data-nav-id]');
    const to = e.relatedTarget instanceof Element ? e.relatedTarget.closest('[data-nav-id]') : null;
    if (from && from !== to && app.ui.get().navFocus) app.ui.patch({ navFocus: null, navMoved: null });
  };
}

/** A drag that ends anywhere (or leaves the window) takes the sidebar's drop marks with it. */
function useDragEndClears(app: WorkspaceApp) {
  useEffect(() => {
    const clear = () => {
      const { dndNav, dnd } = app.ui.get();
      if (dndNav || dnd) app.ui.patch({ dndNav: null, dnd: null });
    };
    document.addEventListener('dragend', clear);
    document.addEventListener('drop', clear);
    return () => {
      document.removeEventListener('dragend', clear);
      document.removeEventListener('drop', clear);
    };
  }, [app]);
}

export function WorkspaceNav({ app }: { readonly app: WorkspaceApp }) {
  const { tt } = useI18n();
  useDragEndClears(app);
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const root = useRef<HTMLElement>(null);
  const onBlur = useRowFocus(app, root, ui.navFocus);
  const skeleton = useDelayedBusy(!rm.loaded, 'view') || ui.loading === true;
  const now = rm.model;
  const projects = useMemo(() => projectsModel({ model: now }).projects, [now]);
  // The clock is read when the model or scope changes; counts follow the data.
  const lists = useMemo(() => listsModel({ model: now, now: app.platform.clock.now(), scope: ui.scope }), [now, ui.scope]);
  const desktop = ui.platform === 'desktop';
  if (ui.syncStreaming) {
    return (
      <aside className="ws-nav" aria-label={tt('ws.navLabel')}>
        <div className="ws-nav__head"><h2 className="ws-nav__title">{tt('nav.workspace')}</h2></div>
        <NavSkeleton rows={7} />
      </aside>
    );
  }
  return (
    <aside className="ws-nav" ref={root} aria-label={tt('ws.navLabel')} onBlur={onBlur}>
      <div className="ws-nav__head">
        <h2 className="ws-nav__title">{tt('nav.workspace')}</h2>
        <span className="ws-nav__tools">
          {desktop ? <DesktopMoreMenu /> : null}
          <IconButton icon="tool.search" size="sm" label={tt('ws.findList')} onClick={() => openPalette(app)} />
        </span>
      </div>
      <div className="ws-nav__scroll">
        {skeleton ? <NavSkeleton rows={3} /> : rm.loaded ? <ProjectsSection app={app} projects={projects} /> : null}
        {skeleton ? <NavSkeleton rows={5} /> : rm.loaded ? <ListsSection app={app} lists={lists} /> : null}
        {skeleton || !rm.loaded ? null : <SmartSection app={app} />}
      </div>
      <NavMovedAnnouncer app={app} />
    </aside>
  );
}
