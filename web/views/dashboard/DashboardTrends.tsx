// Trends over the period: completions per bucket, time to finish, on-time
// completion, points per week and tracked time against estimates.
import { useApp, useI18n } from '../../app/AppRoot';
import { BarChart } from '../../ui/kit/BarChart';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { ProgressRing, RingWrap } from '../../ui/kit/ProgressRing';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import type { Unit } from './dashboard-prefs';
import type { DashboardModel } from './dashboard-stats';
import { DashSection } from './DashTile';

// Which buckets carry a tick: every third week, every day of a week, every seventh day of a month.
const tickEvery = (model: DashboardModel) => (model.weekly ? 3 : model.period === 7 ? 1 : 7);

function CompletedCard({ model, unit }: { readonly model: DashboardModel; readonly unit: Unit }) {
  const app = useApp();
  const scope = useUiState(app).scope;
  const { tt, fmt } = useI18n();
  const every = tickEvery(model);
  const last = model.completed.length - 1;
  const values = model.completed.map((b, i) => {
    const label = model.weekly ? tt('dash.weekOf', { date: fmt.date(b.from, 'medium') }) : fmt.date(b.from, 'medium');
    return { label, v: unit === 'points' ? b.points : b.count, today: i === last, ...((last - i) % every === 0 ? { tick: fmt.date(b.from, 'short') } : {}) };
  });
  const empty = model.completed.every((b) => b.count === 0);
  const aria = model.weekly ? (unit === 'points' ? 'dash.completedPtsWeekAria' : 'dash.completedWeekAria') : unit === 'points' ? 'dash.completedPtsAria' : 'dash.completedAria';
  return (
    <div className="dash-tile span-8">
      <h3 className="t-label">{tt('dash.completedPerDay')}</h3>
      {empty ? <p className="dash-note">{tt('dash.reportsEmpty')}</p> : (
        <BarChart values={values} label={tt(aria)} series={tt(unit === 'points' ? 'dash.points' : 'dash.tasks')}
          onActivate={() => app.router.navigate({ view: 'activity', options: { activity: { filter: ['status'] } }, ...(scope ? { scope } : {}) })} />
      )}
    </div>
  );
}

export function DashboardTrends({ model, unit }: { readonly model: DashboardModel; readonly unit: Unit }) {
  const { tt, fmt } = useI18n();
  const ttf = model.timeToFinish;
  const onTime = model.onTime;
  const weeks = model.pointsPerWeek.map((w, i) => ({ label: tt('dash.weekOf', { date: fmt.date(w.weekStart, 'medium') }), v: w.points, today: i === model.pointsPerWeek.length - 1, tick: fmt.date(w.weekStart, 'short') }));
  return (
    <DashSection id="trends" title={tt('dash.trends')}>
      <CompletedCard model={model} unit={unit} />
      <div className="dash-tile span-4">
        <h3 className="t-label">{tt('dash.timeToFinish')}</h3>
        {ttf ? (
          <dl className="stat">
            <dt className="stat__label">{tt('dash.median')}</dt>
            <dd className="stat__value">{tt('days.n', { n: ttf.median })}</dd>
            <dd className="stat__delta">{tt('dash.average')}: {tt('days.n', { n: ttf.average })}</dd>
          </dl>
        ) : <p className="dash-note">{tt('dash.cycleEmpty')}</p>}
      </div>
      <div className="dash-tile span-4 dash-ontime">
        <h3 className="t-label">{tt('dash.onTime')}</h3>
        <RingWrap ring={<ProgressRing v={onTime.percent / 100} size="lg" color="done" label={tt('dash.onTimeAria')} />} label={fmt.pct(onTime.percent / 100)} />
        <p className="dash-note">{tt('dash.onTimeN', { n: onTime.onTime })} · {tt('dash.lateN', { n: onTime.late })}</p>
        {onTime.total > 0 ? (
          <div className="dash-ontime__bars">
            <BarChart h={96} label={tt(model.weekly ? 'dash.onTimeWeekAria' : 'dash.onTimeDayAria')}
              stack={[{ label: tt('dash.onTimeKey'), cls: 'bar--ok' }, { label: tt('dash.lateKey'), cls: 'bar--late' }]}
              values={model.completed.map((b) => ({ label: fmt.date(b.from, 'medium'), parts: [b.onTime, b.late] }))} />
          </div>
        ) : null}
      </div>
      <div className="dash-tile span-4">
        <h3 className="t-label">{tt('dash.pointsPerWeek')}</h3>
        {model.noPoints ? <EmptyState title={tt('dash.noPtsTitle')} body={tt('dash.noPtsBody')} /> : <BarChart values={weeks} h={120} label={tt('dash.pointsAria')} series={tt('dash.points')} />}
      </div>
      <div className="dash-tile span-4">
        <h3 className="t-label">{tt('time.vsEstimate')}</h3>
        {model.timeVsEstimate.length === 0 ? <p className="dash-note">{tt('dash.noTime')}</p> : (
          <EstimateRows model={model} />
        )}
      </div>
    </DashSection>
  );
}

function EstimateRows({ model }: { readonly model: DashboardModel }) {
  const app = useApp();
  const { fmt } = useI18n();
  const names = new Map(useReadModelState(app).model.projects.map((p) => [p.project.id, p.project.name]));
  return (
    <div className="dash-rows">
      {model.timeVsEstimate.map((e) => (
        <div key={e.projectId} className="dash-row">
          <span className="dash-row__name">{names.get(e.projectId) ?? e.projectId}</span>
          <ProgressBar v={Math.min(1, e.percent / 100)} size="sm" tone={e.over ? 'over' : undefined} label={fmt.pct(e.percent / 100)} />
          <span className="dash-row__figure">{fmt.pct(e.percent / 100)}</span>
        </div>
      ))}
    </div>
  );
}
