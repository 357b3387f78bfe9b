// The timeline view: its frame, the date and zoom toolbar, the strip with the
// undated notice and legend, the body, and the row menu.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { EmptyState } from '../../ui/kit/structure';
import { useDirection } from '../../ui/overlay/direction';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { ViewHost } from '../frame/ViewFrame';
import { resetViewOptions, ViewOptionsPopover } from '../frame/ViewOptionsPopover';
import { TIMELINE_PREF_KEY } from './timeline-prefs';
import { defaultPopulation } from '../frame/body-state';
import { labelWidth } from '../models/timeline-geometry';
import type { TimelineRow } from '../models/timeline-model';
import { isZoom, ZOOMS } from '../models/timeline-window';
import { centreDate, TimelineBody } from './TimelineBody';
import { labelRowId } from './TimelineLabels';
import { TimelineMenus, type TimelineMenuState } from './TimelineMenus';
import { useTimeline, type TimelineState } from './use-timeline';
import { navigateWithTarget } from '../frame/nav-memory';
import { runViewCommand } from '../tasks/view-actions';
import { addListOf, useTimelineShortcuts } from './use-timeline-shortcuts';
import { dateRangeText } from '../../ui/kit/date-range';

const MENU_ANCHOR = 'anchor-tl-menu';

function Toolbar({ tl, centre }: { readonly tl: TimelineState; readonly centre: () => string }) {
  const { tt, fmt } = useI18n();
  const { window } = tl.model;
  return (
    <div className="tl-toolbar" role="toolbar" aria-label={tt('nav.timeline')}>
      <Button variant="secondary" size="sm" icon="nav.prev" label={tt('tl.earlier')} act="tlEarlier" onClick={() => tl.page(-1)} tip="Page Up" />
      <Button variant="secondary" size="sm" label={tt('date.today')} act="tlToday" onClick={tl.today} />
      <Button variant="secondary" size="sm" iconEnd="nav.next" label={tt('tl.later')} act="tlLater" onClick={() => tl.page(1)} tip="Page Down" />
      <span className="tl-range" aria-live="polite">{dateRangeText(tt, fmt, window.start, window.end)}</span>
      <span className="tl-spacer" />
      <Segmented size="sm" label={tt('tl.zoom')} act="tlZoom" value={tl.zoom}
        options={ZOOMS.map((z) => ({ value: z, label: tt(`tl.${z}`) }))}
        onValueChange={(z) => {
          if (isZoom(z) && z !== tl.zoom) tl.setZoom(z, centre());
        }} />
    </div>
  );
}

function Strip({ tl }: { readonly tl: TimelineState }) {
  const { tt } = useI18n();
  const { model } = tl;
  const showUndated = model.undated > 0 && !model.lockedScope;
  return (
    <div className="tl-strip">
      {showUndated ? (
        <p className="tl-undated t-caption" role="note">
          {tt('tl.undated', { n: model.undated })}{' '}
          <Button variant="link" size="sm" label={tt('tl.showUndated')} act="showUndated"
            onClick={() => navigateWithTarget(tl.app.router, { view: 'upcoming' }, { view: 'upcoming', bucket: 'none' })} />
        </p>
      ) : null}
      <ul className="tl-legend t-caption" aria-label={tt('tl.legendDep')}>
        <li><span className="tl-legend__bar" aria-hidden="true" />{tt('tl.legendBar')}</li>
        <li><span className="milestone milestone--sm" aria-hidden="true" />{tt('tl.legendMarker')}</li>
        <li><span className="tl-legend__dep" aria-hidden="true" />{tt('tl.legendDep')}</li>
        {model.conflicts.length > 0 ? <li className="tl-legend__conflict"><span className="tl-legend__dep is-conflict" aria-hidden="true" />{tt('tl.legendConflict')}</li> : null}
      </ul>
    </div>
  );
}

/** Page Up and Page Down page the window anywhere in the main area, but not in fields, dialogs or panels. */
function usePagingKeys(tl: TimelineState, overlayOpen: boolean) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.key !== 'PageUp' && e.key !== 'PageDown') || overlayOpen || e.defaultPrevented) return;
      const t = e.target as HTMLElement | null;
      if (t?.closest('input, textarea, select, [contenteditable="true"], [role="dialog"], .app-panel, .popover, [role="menu"]')) return;
      e.preventDefault();
      tl.page(e.key === 'PageUp' ? -1 : 1);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [tl, overlayOpen]);
}

export function Timeline() {
  const app = useApp();
  const { tt } = useI18n();
  const dir = useDirection();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const [fill, setFill] = useState(0);
  const label = labelWidth(ui.width || globalThis.innerWidth || 1280);
  const tl = useTimeline(fill);
  const [focusId, setFocusId] = useState<string | null>(null);
  const [menu, setMenu] = useState<TimelineMenuState | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const root = useRef<HTMLDivElement | null>(null);
  usePagingKeys(tl, ui.overlay !== null);

  useLayoutEffect(() => {
    const el = scrollRef.current;
    if (!el) return undefined;
    const measure = () => setFill(Math.max(0, el.clientWidth - label));
    measure();
    const ro = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    ro?.observe(el);
    return () => ro?.disconnect();
  }, [label, rm.loaded]);

  // The panel's task is scrolled into view once when the panel opens it.
  const shownPanel = useRef<string | null>(null);
  useEffect(() => {
    const id = tl.panelTask;
    if (id === null || shownPanel.current === id) return;
    shownPanel.current = id;
    document.getElementById(`bar-${id}`)?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    document.getElementById(`ms-${id}`)?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }, [tl.panelTask]);

  const centre = () => {
    const el = scrollRef.current;
    return el ? centreDate(el, label, dir, tl.model.window.start, tl.model.window.pxPerDay) : tl.model.window.today;
  };
  const onMenu = (row: TimelineRow, point: { x: number; y: number } | null) => {
    if (row.kind === 'task') setMenu({ line: row, point, level: 'main' });
  };
  const addTask = () => {
    // A toolbar button has the focus when clicked: the last focused row still counts.
    const list = addListOf(tl.model.rows, root.current, document.activeElement)
      ?? (focusId === null ? null : addListOf(tl.model.rows, root.current, document.getElementById(labelRowId(focusId))));
    app.ui.patch({ overlay: { type: 'quickCapture', preset: list ? { list } : null } });
  };
  useTimelineShortcuts({ app, root, rows: tl.model.rows, addTask, setRenaming, setMenu });
  const rename = {
    id: renaming,
    commit: (id: string, title: string) => {
      setRenaming(null);
      return runViewCommand(app, 'task.edit', { taskId: id, field: 'title', value: title });
    },
    cancel: () => setRenaming(null),
  };
  const empty = tl.model.drawn === 0 && !tl.model.rows.some((r) => r.kind === 'locked');
  return (
    <>
    <ViewOptionsPopover view="timeline" values={tl.prefs.options} onChange={tl.setOptions}
      onReset={() => resetViewOptions(app, TIMELINE_PREF_KEY, tl.reread)} />
    <ViewHost view="timeline" read={{ status: rm.loaded ? 'ready' : 'pending' }} population={defaultPopulation(rm.model, ui.scope)}
      summary={{ text: tt('tl.sub') }}
      standardActions={{ onAdd: addTask }}>
      <div className="tl" ref={root}>
        <Toolbar tl={tl} centre={centre} />
        <Strip tl={tl} />
        {empty ? (
          <EmptyState icon="nav.timeline" title={tt('tl.emptyTitle')} body={tt('tl.emptyBody')}
            actions={<Button variant="primary" icon="act.add" label={tt('top.addTask')} act="quickCapture"
              onClick={() => app.ui.patch({ overlay: { type: 'quickCapture', preset: null } })} />} />
        ) : null}
        <div className={empty ? 'tl-hidden' : 'tl-frame'} id={MENU_ANCHOR}>
          <TimelineBody tl={tl} labelWidth={label} scrollRef={scrollRef} focusId={focusId} setFocusId={setFocusId} rename={rename}
            onOpen={(id) => app.router.openTask(id)} onUnlock={() => app.ui.patch({ overlay: { type: 'unlock' } })} onMenu={onMenu} />
        </div>
        <TimelineMenus menu={menu} anchorId={MENU_ANCHOR} onClose={() => setMenu(null)} moveBy={tl.moveBy} />
      </div>
    </ViewHost>
    </>
  );
}
