// One dashboard tile: a label, a figure and what explains it.
import type { ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { classNames } from '../../ui/kit/class-names';

export type DashTileProps = {
  readonly label: ReactNode;
  readonly value: ReactNode;
  readonly tone?: 'danger' | 'success';
  readonly hint?: ReactNode;
  readonly tip?: string;
  readonly action?: ReactNode;
  readonly cls?: string;
  readonly children?: ReactNode;
};

export function DashTile(p: DashTileProps) {
  return (
    <div className={classNames('dash-tile', p.cls)} data-tip={p.tip}>
      <dl className="stat">
        <dt className="stat__label">{p.label}</dt>
        <dd className={classNames('stat__value', p.tone && `t-${p.tone}`)}>{p.value}</dd>
        {p.hint ? <dd className="stat__delta">{p.hint}</dd> : null}
      </dl>
      {p.children}
      {p.action ? <div className="dash-tile__action">{p.action}</div> : null}
    </div>
  );
}

/** A section of the dashboard: its heading across the grid, then its cards. */
export function DashSection({ id, title, children }: { readonly id: string; readonly title: ReactNode; readonly children?: ReactNode }) {
  return (
    <section className="dash span-12 dash-section" aria-labelledby={`dash-${id}`} data-section={id}>
      <h2 id={`dash-${id}`} className="dash-section__title span-12 t-heading">{title}</h2>
      {children}
    </section>
  );
}

/** "Review", opening the upcoming view; `aria` names what is reviewed. */
export function ReviewLink({ aria }: { readonly aria: 'dash.reviewOverdue' | 'dash.reviewToday' }) {
  const app = useApp();
  const { tt } = useI18n();
  return <Button variant="link" label={tt('sum.review')} aria={tt(aria)} onClick={() => app.router.navigate({ view: 'upcoming' })} />;
}
