// Progress bars: a fill, stacked segments, or an indeterminate sweep.
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

export type ProgressSegment = { readonly v: number; readonly color: 'chart-1' | 'warning-solid' | 'task-done-solid' | 'accent' };

export type ProgressBarProps = {
  readonly v?: number;
  readonly size?: 'sm';
  readonly tone?: 'success' | 'over' | 'stack' | 'indeterminate';
  /** Already translated. */
  readonly label?: string;
  readonly text?: string;
  readonly segments?: readonly ProgressSegment[];
};

/** The bar's percentage: rounded, at most 100, never negative. */
export const progressPercent = (v: number): number => Math.max(0, Math.min(100, Math.round(v * 100)));

export function ProgressBar(p: ProgressBarProps) {
  const indeterminate = p.tone === 'indeterminate' || p.v === undefined;
  const value = indeterminate ? undefined : progressPercent(p.v ?? 0);
  return (
    <div
      className={classNames('progress', p.size === 'sm' && 'progress--sm', p.tone && `progress--${p.tone}`, indeterminate && p.tone !== 'indeterminate' && 'progress--indeterminate')}
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={value}
      aria-label={p.label}
      aria-valuetext={p.text}
    >
      {p.tone === 'stack' && p.segments
        ? p.segments.map((s, i) => (
            <div key={i} className="progress__fill" style={{ ...protoStyle('views.bde04655', [progressPercent(s.v)]), ...protoStyle('external.2272b170', [`var(--${s.color})`]) }} />
          ))
        : <div className="progress__fill" style={value === undefined ? undefined : protoStyle('views.bde04655', [value])} />}
    </div>
  );
}
