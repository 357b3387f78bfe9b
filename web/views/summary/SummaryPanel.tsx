// The summary side panel: the scope, today's ring, four figures, the tasks
// due today with a frozen order under the pointer, and the locked-lists note.
import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { InfoTip } from '../../ui/interaction/Tooltip';
import { UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { useDelayedBusy } from '../../ui/kit/delayed-busy';
import { Icon } from '../../ui/icon';
import { IconButton } from '../../ui/kit/IconButton';
import { ProgressRing, Stat } from '../../ui/kit/ProgressRing';
import { SidePanel } from '../../ui/kit/SidePanel';
import { Skeleton, SkeletonRows } from '../../ui/kit/Skeleton';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import type { TaskCard } from '../models/task-card';
import { TaskTree } from '../tasks/TaskTree';
import { runViewCommand } from '../tasks/view-actions';
import { AiSummaryPanel } from '../ai/AiSummaryPanel';
import { focusSummaryNav } from './focus-summary-nav';
import { useSummary } from './use-summary';
import type { SummaryModel } from './summary-model';

export type SummaryPanelProps = { readonly narrow: boolean; readonly closePanel?: () => void };

/** While the pointer is over the rows their order holds; changed cards still update in place. */
export function frozenOrder(shown: readonly TaskCard[], latest: readonly TaskCard[]): TaskCard[] {
  const now = new Map(latest.map((c) => [c.id, c]));
  return shown.map((c) => now.get(c.id) ?? c);
}

function DueToday({ m }: { readonly m: SummaryModel }) {
  const app = useApp();
  const { tt } = useI18n();
  const [frozen, setFrozen] = useState<readonly TaskCard[] | null>(null);
  const [active, setActive] = useState<string | null>(null);
  const cards = frozen === null ? m.dueToday : frozenOrder(frozen, m.dueToday);
  const setStatus = (id: string) => {
    const done = cards.find((c) => c.id === id)?.status === 'done';
    void runViewCommand(app, 'sub.setStatus', { taskId: id, status: done ? 'todo' : 'done' });
  };
  return (
    <section className="sum-section" aria-labelledby="sum-due-title" onPointerEnter={() => setFrozen(m.dueToday)} onPointerLeave={() => setFrozen(null)}>
      <SectionHeader id="sum-due-title" title={tt('sum.dueToday')} count={m.dueTodayCount} level={3} />
      {cards.length > 0 ? (
        <TaskTree rows={cards.map((task) => ({ task, depth: 0, parentId: null, expanded: false }))} label={tt('sum.dueToday')} flat
          activeId={active} onActive={setActive} rowState={() => ({ density: 'compact' })}
          on={{
            onOpen: (id) => app.router.openTask(id), onMenu: (id) => app.router.openTask(id), onToggleExpanded: (id) => app.router.openTask(id),
            onToggleDone: setStatus, onRename: () => {}, onCancelRename: () => {},
            onStopTimer: (id) => void timerService(app).run(timerCommandIds.stop, { taskId: id, surface: 'row' }),
          }} />
      ) : null}
      {m.dueTodayCount > m.dueToday.length ? (
        <Button variant="link" label={tt('sum.showAllN', { n: m.dueTodayCount })} onClick={() => app.router.navigate({ view: 'upcoming' })} />
      ) : null}
    </section>
  );
}

function Figures({ m }: { readonly m: SummaryModel }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  return (
    <div className="sum-figures">
      <div className="dash-tile" title={tt('sum.streakHint')}><Stat label={tt('sum.streak')} value={tt('days.n', { n: m.streak })} /></div>
      <div className="dash-tile">
        <Stat label={tt('sum.doneWeek')} value={fmt.num(m.doneThisWeek)}
          delta={m.delta > 0 ? <><Icon name="act.sortAsc" size="xs" /> {tt('sum.vsLast', { n: m.delta })}</> : null} deltaTone="good" />
      </div>
      <div className="dash-tile"><Stat label={tt('sum.ptsWeek')} value={fmt.num(m.pointsThisWeek)} delta={tt('sum.ptsOpen', { n: m.openPoints })} /></div>
      <div className="dash-tile">
        <Stat label={tt('sum.overdue')} value={fmt.num(m.overdue)} tone={m.overdue > 0 ? 'danger' : undefined}
          delta={m.overdue > 0 ? <Button variant="link" label={tt('sum.review')} onClick={() => app.router.navigate({ view: 'upcoming' })} /> : null} />
      </div>
    </div>
  );
}

function Content({ m }: { readonly m: SummaryModel }) {
  const { tt } = useI18n();
  return (
    <>
      <p className="sum-scope"><span className="t-secondary">{tt('scope.label')}</span> {m.scope === null ? <span>{tt('scope.all')}</span> : <UserText>{m.scope.name}</UserText>}</p>
      <div className="sum-today">
        <ProgressRing v={m.today.total === 0 ? 0 : m.today.done / m.today.total} size="lg" label={tt('sum.todayAria', { done: m.today.done, total: m.today.total })} />
        <div>
          <h3 className="sum-today__title">{tt('sum.today')}</h3>
          <p className="t-secondary">{tt('sum.todayDone', { done: m.today.done, total: m.today.total })}</p>
        </div>
      </div>
      <Figures m={m} />
      <DueToday m={m} />
      <AiSummaryPanel input={m.summaryInput} />
      {m.lockedOut ? <p className="sum-locked">{tt('lock.excluded')} <InfoTip name="lock.excluded" text={tt('lock.excludedTip')} /></p> : null}
    </>
  );
}

function SummarySkeleton() {
  return <div className="sum-skel" aria-busy="true"><Skeleton /><div className="sum-figures">{[0, 1, 2, 3].map((n) => <div key={n} className="dash-tile"><Skeleton /></div>)}</div><SkeletonRows count={3} /></div>;
}

export function SummaryPanel({ narrow, closePanel }: SummaryPanelProps) {
  const app = useApp();
  const { tt } = useI18n();
  const { model, pending } = useSummary();
  const skeleton = useDelayedBusy(pending, 'view');
  const title = useRef<HTMLHeadingElement>(null);
  useEffect(() => title.current?.focus(), []);
  const close = () => focusSummaryNav(app, closePanel);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Escape' || e.defaultPrevented || app.ui.get().overlay !== null) return;
    e.preventDefault();
    close();
  };
  let body: ReactNode = null;
  if (pending) body = skeleton ? <SummarySkeleton /> : null;
  else if (model === null || model.empty) body = <EmptyState icon="nav.summary" title={tt('sum.emptyTitle')} body={tt('sum.emptyBody')} />;
  else body = <Content m={model} />;
  return (
    <SidePanel label="nav.summary" narrow={narrow} onClose={close}>
      <div className="sum-panel" onKeyDown={onKeyDown}>
        <header className="sum-panel__head">
          <Icon name="nav.summary" />
          <h2 ref={title} tabIndex={-1} className="sum-panel__title">{tt('nav.summary')}</h2>
          <IconButton icon="act.close" label={tt('common.close')} onClick={close} />
        </header>
        <div className="sum-panel__body">{body}</div>
      </div>
    </SidePanel>
  );
}
