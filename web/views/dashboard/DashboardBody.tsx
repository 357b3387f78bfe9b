// The five sections of the dashboard, shared by the view and its print document.
import type { DashboardModel } from './dashboard-stats';
import type { DashboardPrefs } from './dashboard-prefs';
import { DashboardBreakdown } from './DashboardBreakdown';
import { DashboardNext } from './DashboardNext';
import { DashboardNow } from './DashboardNow';
import { DashboardTrends } from './DashboardTrends';

export type DashboardBodyProps = {
  readonly model: DashboardModel;
  readonly prefs: DashboardPrefs;
  /** False in the print document: no links, buttons or capacity editing. */
  readonly controls: boolean;
  readonly onCapacity?: () => void;
};

export function DashboardBody({ model, prefs, controls, onCapacity = () => {} }: DashboardBodyProps) {
  const trendUnit = model.noPoints ? 'tasks' : prefs.trendUnit;
  const priorityUnit = model.noPoints ? 'tasks' : prefs.priorityUnit;
  return (
    <div className="dash">
      <DashboardNow model={model} controls={controls} />
      <DashboardNext model={model} controls={controls} onCapacity={onCapacity} />
      <DashboardTrends model={model} unit={trendUnit} />
      <DashboardBreakdown model={model} unit={priorityUnit} controls={controls} />
    </div>
  );
}
