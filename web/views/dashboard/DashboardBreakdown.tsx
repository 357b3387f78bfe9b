// The open work by priority, and progress by project and by tag.
import { useApp, useI18n } from '../../app/AppRoot';
import { ColourDot } from '../../ui/kit/badges';
import { Badge } from '../../ui/kit/badges';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { protoStyle } from '../../ui/style/proto-style';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { K } from '../../core/k';
import { colourSlot } from '../models/colour-slot';
import type { Unit } from './dashboard-prefs';
import type { DashboardModel } from './dashboard-stats';
import { mixKeys, type ProjectRow, type TagRow } from './stats-breakdown';
import { DashSection } from './DashTile';

function PriorityMix({ model, unit }: { readonly model: DashboardModel; readonly unit: Unit }) {
  const app = useApp();
  const scope = useUiState(app).scope;
  const { tt, fmt } = useI18n();
  const value = (k: (typeof mixKeys)[number]) => (unit === 'points' ? model.priorityMix[k].points : model.priorityMix[k].tasks);
  const total = mixKeys.reduce((n, k) => n + value(k), 0);
  if (total === 0) return <p className="dash-note">{tt('dash.insightsEmpty')}</p>;
  return (
    <div className="prio-mix" role="group" aria-label={tt(unit === 'points' ? 'dash.priorityMixPtsAria' : 'dash.priorityMixAria')}>
      {mixKeys.filter((k) => value(k) > 0).map((k) => {
        const share = (value(k) / total) * 100;
        const text = share < K.prioMixGlyphOnlyPct ? fmt.num(value(k)) : `${tt(`prio.${k}`)} ${fmt.num(value(k))}`;
        return (
          <button key={k} type="button" className={`prio-mix__seg prio-mix__${k}`} style={protoStyle('views.764cd56d', [value(k)])}
            aria-label={`${tt(`prio.${k}`)}: ${fmt.num(value(k))}`}
            onClick={() => app.router.navigate({ view: 'matrix', ...(scope ? { scope } : {}) })}>
            {text}
          </button>
        );
      })}
    </div>
  );
}

function ProgressRowView({ row, name, slot, noPoints, period, onOpen }: {
  readonly row: ProjectRow; readonly name: string; readonly slot: string | null; readonly noPoints: boolean; readonly period: number; readonly onOpen?: () => void;
}) {
  const { tt, fmt } = useI18n();
  const span = row.dueFrom && row.dueTo ? tt('dash.dueSpan', { a: fmt.date(row.dueFrom, 'medium'), b: fmt.date(row.dueTo, 'medium') }) : tt('dash.noDueDates');
  const days = tt('dash.lastNDays', { n: period });
  const periodLine = noPoints
    ? tt('dash.inPeriodTasks', { n: row.periodDone, period: days })
    : tt('dash.inPeriod', { n: row.periodDone, pts: tt('dash.ptsOf', { done: fmt.num(row.periodPoints), total: fmt.num(row.pointsTotal) }), period: days });
  const title = onOpen ? <button type="button" className="btn btn--link" onClick={onOpen}>{name}</button> : <span>{name}</span>;
  return (
    <div className="dash-row dash-row--stack">
      <div className="dash-row__head">
        {slot ? <ColourDot slot={slot} size="sm" /> : null}
        <span className="dash-row__name">{title}</span>
        <span className="dash-row__figure">{tt('dash.tasksDoneOf', { done: fmt.num(row.done), total: fmt.num(row.total) })}</span>
      </div>
      <ProgressBar v={row.total === 0 ? 0 : row.done / row.total} size="sm" tone="success" label={name} />
      <div className="dash-note">
        {row.overdue > 0 ? <Badge tone="danger">{tt('dash.overdueN', { n: row.overdue })}</Badge> : null}
        {row.dueSoon > 0 ? <Badge tone="warning">{tt('dash.dueSoonN', { n: row.dueSoon })}</Badge> : null}
        {' '}{span}
        {noPoints ? null : ` · ${tt('dash.ptsOf', { done: fmt.num(row.pointsDone), total: fmt.num(row.pointsTotal) })}`}
        {' · '}{periodLine}
      </div>
    </div>
  );
}

function TagRowView({ row, period }: { readonly row: TagRow; readonly period: number }) {
  const { tt, fmt } = useI18n();
  return (
    <div className="dash-row dash-row--stack">
      <div className="dash-row__head">
        <span className="dash-row__name">{row.tag ?? tt('dash.noTag')}</span>
        <span className="dash-row__figure">{tt('dash.tasksDoneOf', { done: fmt.num(row.done), total: fmt.num(row.total) })}</span>
      </div>
      <ProgressBar v={row.total === 0 ? 0 : row.done / row.total} size="sm" tone="success" label={row.tag ?? tt('dash.noTag')} />
      <div className="dash-note">{tt('dash.inPeriodTasks', { n: row.periodDone, period: tt('dash.lastNDays', { n: period }) })}</div>
    </div>
  );
}

export function DashboardBreakdown({ model, unit, controls }: { readonly model: DashboardModel; readonly unit: Unit; readonly controls: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  const projects = new Map(useReadModelState(app).model.projects.map((p) => [p.project.id, p.project]));
  const open = (id: string) => app.router.navigate({ view: 'workspace', list: 'all', scope: id });
  return (
    <>
      <DashSection id="priority" title={tt('dash.byPriority')}>
        <div className="dash-tile span-12"><h3 className="t-label">{tt('dash.priorityMix')}</h3><PriorityMix model={model} unit={unit} /></div>
      </DashSection>
      <DashSection id="breakdown" title={tt('dash.breakdown')}>
        <div className="dash-tile span-6">
          <h3 className="t-label">{tt('dash.projectProgress')}</h3>
          {model.projects.length === 0 && !model.noProject ? <p className="dash-note">{tt('dash.projectsEmpty')}</p> : (
            <div className="dash-rows">
              {model.projects.map((row) => {
                const project = projects.get(row.projectId as string);
                return <ProgressRowView key={row.projectId} row={row} name={project?.name ?? String(row.projectId)} slot={project ? colourSlot(project.color) : null}
                  noPoints={model.noPoints} period={model.period} {...(controls ? { onOpen: () => open(row.projectId as string) } : {})} />;
              })}
              {model.noProject ? <ProgressRowView row={model.noProject} name={tt('ws.noProject')} slot={null} noPoints={model.noPoints} period={model.period} /> : null}
            </div>
          )}
          {model.multiProject ? <p className="dash-note">{tt('dash.multiNote')}</p> : null}
        </div>
        <div className="dash-tile span-6">
          <h3 className="t-label">{tt('dash.byTag')}</h3>
          <div className="dash-rows">
            {model.tags.map((row) => <TagRowView key={row.tag} row={row} period={model.period} />)}
            {model.noTag ? <TagRowView row={model.noTag} period={model.period} /> : null}
          </div>
        </div>
      </DashSection>
    </>
  );
}
