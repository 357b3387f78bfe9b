// The "now" tiles: what is open, in progress, overdue, done this week and due today.
import { useI18n } from '../../app/AppRoot';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { ProgressRing, RingWrap } from '../../ui/kit/ProgressRing';
import type { DashboardModel } from './dashboard-stats';
import { DashSection, DashTile, ReviewLink } from './DashTile';

export function DashboardNow({ model, controls }: { readonly model: DashboardModel; readonly controls: boolean }) {
  const { tt, fmt } = useI18n();
  const n = model.now;
  const review = (aria: 'dash.reviewOverdue' | 'dash.reviewToday') => (controls ? <ReviewLink aria={aria} /> : null);
  const delta = n.doneThisWeek - n.doneLastWeek;
  const deltaText = delta > 0 ? `↑ ${tt('sum.vsLast', { n: delta })}` : delta < 0 ? `↓ ${tt('dash.vsLastFewer', { n: -delta })}` : tt('dash.vsLastSame');
  const ratio = n.completion.total === 0 ? 0 : n.completion.done / n.completion.total;
  const pts = n.points.total === 0 ? 0 : n.points.done / n.points.total;
  return (
    <DashSection id="now" title={tt('dash.now')}>
      <DashTile cls="span-3" label={tt('dash.remaining')} value={fmt.num(n.remaining)} tip={tt('dash.tip.remaining')}
        hint={tt('dash.remainingHint', { n: n.remainingThisWeek })} />
      <DashTile cls="span-3" label={tt('status.wip')} value={fmt.num(n.inProgress)} tip={tt('dash.tip.inProgress')} hint={tt('dash.wipHint')} />
      <DashTile cls="span-3" label={tt('due.overdue')} value={fmt.num(n.overdue)} tone={n.overdue > 0 ? 'danger' : undefined}
        tip={tt('dash.tip.overdue')} action={n.overdue > 0 ? review('dash.reviewOverdue') : null} />
      <DashTile cls="span-3" label={tt('sum.doneWeek')} value={fmt.num(n.doneThisWeek)} tone="success" tip={tt('dash.tip.doneWeek')} hint={deltaText} />
      <DashTile cls="span-4" label={tt('dash.completion')} value={tt('dash.pctDone', { pct: fmt.pct(ratio) })}
        hint={tt('dash.tasksDoneOf', { done: fmt.num(n.completion.done), total: fmt.num(n.completion.total) })}>
        <RingWrap ring={<ProgressRing v={ratio} size="lg" color="done" />} label={fmt.pct(ratio)} />
      </DashTile>
      <DashTile cls="span-4" label={tt('sum.dueToday')} value={fmt.num(n.dueToday)} tip={tt('dash.tip.dueToday')}
        action={n.dueToday > 0 ? review('dash.reviewToday') : null} />
      {n.points.total > 0 ? (
        <DashTile cls="span-4" label={tt('dash.pointsDone')} value={fmt.num(n.points.done)} hint={tt('dash.ofPts', { n: n.points.total })}>
          <ProgressBar v={pts} tone="success" label={tt('dash.ptsPctAria', { pct: fmt.pct(pts) })} />
        </DashTile>
      ) : null}
    </DashSection>
  );
}
