// The dashboard view: toolbar (period and units), the five sections, the
// export menu (CSV or print) and Ctrl+P for its print.
import { useCallback, useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { ViewHost } from '../frame/ViewFrame';
import type { Unit } from './dashboard-prefs';
import { dashboardPeriods } from './dashboard-prefs';
import { exportCsv } from './dashboard-export';
import type { DashboardPeriod } from './dashboard-stats';
import { DashboardBody } from './DashboardBody';
import { DashboardSkeleton } from './DashboardSkeleton';
import { DashboardOverlays } from './DashboardOverlays';
import { DashboardPrint } from './DashboardPrint';
import { saveDashboardPrefs, useDashboard } from './use-dashboard';

const isPrintKey = (e: KeyboardEvent) => (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.code === 'KeyP';

/** Mounts the print document, prints, and removes it once the print dialog is done. */
function usePrint(enabled: boolean) {
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    if (!printing) return;
    const done = () => setPrinting(false);
    window.addEventListener('afterprint', done, { once: true });
    // After the document has rendered: print reads the page as it stands.
    const frame = requestAnimationFrame(() => window.print());
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('afterprint', done);
    };
  }, [printing]);
  const print = useCallback(() => {
    if (enabled) setPrinting(true);
  }, [enabled]);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!isPrintKey(e)) return;
      e.preventDefault();
      print();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [print]);
  return { printing, print };
}

function Toolbar({ period, trend, priority, noPoints }: { readonly period: DashboardPeriod; readonly trend: Unit; readonly priority: Unit; readonly noPoints: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  const setPeriod = (value: string) => {
    const next = Number(value) as DashboardPeriod;
    const save = () => {
      if (!saveDashboardPrefs(app, { period: next })) {
        app.feedback.error({ key: 'save.failed', retry: save, group: 'dashboard:period' });
        return;
      }
      app.router.setOptions({ dashboard: { period: next } });
    };
    save();
  };
  const unit = (field: 'trendUnit' | 'priorityUnit') => (value: string) => {
    if (!saveDashboardPrefs(app, { [field]: value as Unit })) app.feedback.error({ key: 'save.failed', group: 'dashboard:unit' });
  };
  const units = [{ value: 'tasks', label: tt('dash.tasks') }, { value: 'points', label: tt('dash.points') }];
  return (
    <div className="view-toolbar dash-toolbar" role="toolbar" aria-label={tt('dash.period')}>
      <Segmented label={tt('dash.period')} act="dashPeriod" size="sm" value={String(period)} onValueChange={setPeriod}
        options={dashboardPeriods.map((p) => ({ value: String(p), label: tt('days.n', { n: p }) }))} />
      <span className="dash-note">{tt('dash.periodNote')}</span>
      {noPoints ? null : (
        <>
          {/* Each switch names the section it drives, since the two look alike. */}
          <span className="dash-unit">
            <span className="dash-note" aria-hidden="true">{tt('dash.trends')}</span>
            <Segmented label={`${tt('dash.trends')} · ${tt('dash.unit')}`} size="sm" value={trend} onValueChange={unit('trendUnit')} options={units} />
          </span>
          <span className="dash-unit">
            <span className="dash-note" aria-hidden="true">{tt('dash.byPriority')}</span>
            <Segmented label={`${tt('dash.byPriority')} · ${tt('dash.unit')}`} size="sm" value={priority} onValueChange={unit('priorityUnit')} options={units} />
          </span>
        </>
      )}
    </div>
  );
}

const TARGET_GAP_PX = 8;

/** The element the ui state asks to bring into view, consumed so a later visit restores the offset again. */
function takeScrollTarget(app: AppContainer, body: HTMLElement): Element | null {
  const selector = app.ui.get().scrollTarget;
  if (!selector) return null;
  app.ui.patch({ scrollTarget: null });
  try {
    return body.querySelector(selector);
  } catch {
    // A selector that does not parse names nothing.
    return null;
  }
}

/**
 * Restores the stored scroll offset (or brings the ui state's target up) once
 * the figures are drawn, and stores the offset after a quiet moment. The
 * figures can appear well after the read ends, behind a held skeleton, so this
 * follows the drawn element, not the read.
 */
function useScrollMemory(stored: number) {
  const app = useApp();
  const [drawn, setDrawn] = useState<HTMLDivElement | null>(null);
  useEffect(() => {
    const el = drawn?.closest('.view-body');
    if (!(el instanceof HTMLElement)) return;
    const target = takeScrollTarget(app, el);
    el.scrollTop = target === null ? stored : Math.max(0, target.getBoundingClientRect().top - el.getBoundingClientRect().top + el.scrollTop - TARGET_GAP_PX);
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onScroll = () => {
      clearTimeout(timer);
      timer = setTimeout(() => void saveDashboardPrefs(app, { scrollTop: el.scrollTop }), K.filterDebounceMs);
    };
    el.addEventListener('scroll', onScroll);
    return () => {
      clearTimeout(timer);
      el.removeEventListener('scroll', onScroll);
    };
    // The stored offset is read when the figures appear: later saves must not scroll the body back.
  }, [app, drawn]);
  return setDrawn;
}

export function Dashboard() {
  const app = useApp();
  const { tt } = useI18n();
  const state = useDashboard();
  const rm = useReadModelState(app);
  const { model, prefs, scope } = state;
  const [menu, setMenu] = useState(false);
  const hasContent = state.loaded && rm.model.tasks.length > 0;
  const { printing, print } = usePrint(hasContent);
  const body = useScrollMemory(prefs.scrollTop);
  const scopeName = scope === null ? null : (rm.model.projects.find((p) => p.project.id === scope)?.project.name ?? null);
  const openCapacity = () => app.ui.patch({ overlay: { type: 'dashCapacity', anchor: 'anchor-capacity', recent: state.recentCompletions } });
  const actions = () => (
    <>
      <Button id="anchor-export" label={tt('dash.export')} icon="tool.export" popup="menu" expanded={menu} disabled={!hasContent} onClick={() => setMenu(true)} />
      <Button label={tt('dash.print')} icon="tool.print" disabled={!hasContent} onClick={print} />
    </>
  );
  return (
    <ViewHost view="dashboard" read={{ status: state.loaded ? 'ready' : 'pending' }} actions={actions} skeleton={<DashboardSkeleton />}>
      <div ref={body} className="dash-view">
        <Toolbar period={model.period} trend={prefs.trendUnit} priority={prefs.priorityUnit} noPoints={model.noPoints} />
        <DashboardBody model={model} prefs={prefs} controls onCapacity={openCapacity} />
      </div>
      {menu ? (
        <MoreMenu anchor="anchor-export" label="dash.exportWhat"
          items={[
            { header: tt('dash.exportWhat') },
            { label: 'dash.exportCsv', icon: 'tool.export', act: 'dashExport', arg: 'csv' },
            { label: 'dash.exportPrint', icon: 'tool.print', act: 'dashExport', arg: 'print', hint: 'Mod+P' },
          ]}
          onSelect={(item) => {
            setMenu(false);
            if (item.arg === 'csv') void exportCsv(app, model, scope);
            else print();
          }}
          onClose={() => setMenu(false)} />
      ) : null}
      <DashboardOverlays />
      {printing ? <DashboardPrint model={model} prefs={prefs} scopeName={scopeName} /> : null}
    </ViewHost>
  );
}
