// A progress ring, the ring with its label or check, and a labelled statistic.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';
import { progressPercent } from './ProgressBar';

const ringHooks = { accent: 'ring-accent', done: 'ring-task-done', warning: 'ring-warning' } as const;
const ringValues = { accent: 'var(--accent)', done: 'var(--task-done-solid)', warning: 'var(--warning-fg)' } as const;

export type ProgressRingProps = { readonly v: number; readonly size?: 'sm' | 'lg'; readonly label?: string; readonly color?: keyof typeof ringHooks };

export function ProgressRing({ v, size, label, color = 'accent' }: ProgressRingProps) {
  const { fmt } = useI18n();
  const percent = progressPercent(v);
  return (
    <span
      className={classNames('ring', size && `ring--${size}`)}
      role="img"
      aria-label={label ?? fmt.num(percent / 100, { style: 'percent' })}
      style={{ ...protoStyle('views.bde04655', [percent]), ...protoStyle(ringHooks[color], [ringValues[color]]) }}
    />
  );
}

export function RingWrap({ ring, label, done }: { readonly ring: ReactNode; readonly label?: ReactNode; readonly done?: boolean }) {
  return (
    <span className="ring-wrap">
      {ring}
      {done ? <Icon name="act.check" cls="ring-wrap__check" /> : <span className="ring-wrap__label">{label}</span>}
    </span>
  );
}

export type StatProps = {
  readonly label: ReactNode;
  readonly value: ReactNode;
  readonly tone?: 'danger' | 'success' | 'accent' | 'secondary';
  readonly delta?: ReactNode;
  readonly deltaTone?: 'good' | 'bad';
};

export function Stat(p: StatProps) {
  return (
    <dl className="stat">
      <dt className="stat__label">{p.label}</dt>
      <dd className={classNames('stat__value', p.tone && `t-${p.tone}`)}>{p.value}</dd>
      {p.delta ? <dd className={classNames('stat__delta', p.deltaTone && `is-${p.deltaTone}`)}>{p.delta}</dd> : null}
    </dl>
  );
}
