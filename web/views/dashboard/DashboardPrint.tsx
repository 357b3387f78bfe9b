// The print document: a head naming the scope, date and period, then the
// sections without controls. It stays mounted until the print dialog is done.
import { createPortal } from 'react-dom';
import { useI18n } from '../../app/AppRoot';
import { BrandMark } from '../../ui/kit/marks';
import type { DashboardModel } from './dashboard-stats';
import type { DashboardPrefs } from './dashboard-prefs';
import { DashboardBody } from './DashboardBody';

export function DashboardPrint({ model, prefs, scopeName }: { readonly model: DashboardModel; readonly prefs: DashboardPrefs; readonly scopeName: string | null }) {
  const { tt, fmt } = useI18n();
  return createPortal(
    <div className="dash-print print-page">
      <header className="dash-print__head">
        <BrandMark cls="dash-print__logo" />
        <div>
          <p className="t-label">{tt('app.name')}</p>
          <h1 className="t-title">{tt('nav.dashboard')}</h1>
          <p className="dash-note">{tt('dash.printMeta', { scope: scopeName ?? tt('scope.all'), date: fmt.date(model.today, 'long'), period: tt('days.n', { n: model.period }) })}</p>
        </div>
      </header>
      <DashboardBody model={model} prefs={prefs} controls={false} />
    </div>,
    document.body,
  );
}
