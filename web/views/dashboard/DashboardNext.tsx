// The next two weeks: tasks due per day against the daily capacity, and
// whether the open work fits.
import { useI18n } from '../../app/AppRoot';
import { weekdayOf } from '../../core/calendar/local-date';
import { Badge } from '../../ui/kit/badges';
import { BarChart } from '../../ui/kit/BarChart';
import { Button } from '../../ui/kit/Button';
import type { DashboardModel } from './dashboard-stats';
import { DashSection, ReviewLink } from './DashTile';

const VERDICT_TONE = { onTrack: 'success', tight: 'warning', atRisk: 'danger' } as const;
const SCALE_CAP = 8;

export function DashboardNext({ model, controls, onCapacity }: { readonly model: DashboardModel; readonly controls: boolean; readonly onCapacity: () => void }) {
  const { tt, fmt } = useI18n();
  const { verdict, capacity } = model;
  const days = model.busiestDays;
  const rate = tt('dash.atRate', { n: capacity });
  const horizon = tt('dash.nextDaysN', { n: days.length });
  const explain =
    verdict.verdict === 'onTrack' ? tt('dash.explainOnTrack', { rate, days: horizon })
    : verdict.verdict === 'tight'
      ? tt('dash.explainTight', { overdue: tt('dash.overdueTasksN', { n: model.now.overdue }), rate, within: tt('dash.withinDays', { n: verdict.clear }) })
      : tt('dash.explainAtRisk', { n: verdict.over.length, rate, days: horizon });
  const values = days.map((d, i) => ({
    label: fmt.date(d.date, 'medium'),
    v: d.due,
    today: i === 0,
    ...(i % 2 === 0 ? { tick: fmt.weekdayName(weekdayOf(d.date), 'weekday') } : {}),
  }));
  return (
    <DashSection id="next" title={tt('dash.next', { n: 2 })}>
      <div className="dash-tile span-8">
        <h3 className="t-label">{tt('dash.busiest')}</h3>
        <BarChart values={values} label={tt('dash.busiestAria')} cap={capacity} max={Math.min(SCALE_CAP, Math.max(capacity, ...days.map((d) => d.due)))}
          series={tt('dash.dueTasks')} />
        <p className="dash-note">
          {tt('dash.dueTasks')}{days.some((d) => d.over) ? ` · ${tt('dash.overCap')}` : ''} · {tt('dash.capacity')}: {fmt.num(capacity)}
        </p>
      </div>
      <div className="dash-tile span-4">
        <h3 className="t-label">{tt('dash.canFinish')}</h3>
        <div><Badge tone={VERDICT_TONE[verdict.verdict]} size="md">{tt(`dash.${verdict.verdict}`)}</Badge></div>
        <p className="dash-note">{tt('dash.horizon')}</p>
        <p>{explain}</p>
        {controls && verdict.verdict === 'tight' ? <p><ReviewLink aria="dash.reviewOverdue" /></p> : null}
        {verdict.verdict === 'atRisk' && verdict.over.length > 0 ? (
          <p className="dash-note">{tt('dash.overDays')} {verdict.over.map((i) => (
            <Badge key={i} tone="danger">{fmt.date(days[i]?.date ?? '', 'medium')}</Badge>
          ))}</p>
        ) : null}
        {controls ? <Button id="anchor-capacity" variant="link" label={tt('dash.editCapacity')} popup="dialog" onClick={onCapacity} /> : null}
      </div>
    </DashSection>
  );
}
