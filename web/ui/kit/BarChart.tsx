// A bar chart of one value (or a stack of parts) per slot, with ticks, a
// screen-reader table, and keys that walk the bars.
import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useAnnouncer } from '../interaction/announcer';
import { useNavKeys } from '../interaction/nav-keys';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';
import { chartTicks, chartTop, slotCentre, totalOf, type ChartValue } from './chart-scale';

export type BarChartProps = {
  readonly values: readonly ChartValue[];
  /** Already translated. */
  readonly label: string;
  readonly max?: number;
  readonly cap?: number;
  readonly color?: string;
  readonly stack?: readonly { readonly label: string; readonly cls: string }[];
  readonly series?: string;
  readonly h?: number;
  readonly onActivate?: (index: number) => void;
};

const BAR_WIDTH = 0.64;
const BAR_INSET = 0.18;
const END_TICK = 90;

export function BarChart(p: BarChartProps) {
  const { fmt, tt } = useI18n();
  const { announce } = useAnnouncer();
  const [focus, setFocus] = useState(0);
  const top = chartTop(p.values, p.max);
  const y = (n: number) => 100 - (n / top) * 100;
  const titlesOf = (v: ChartValue): string[] => v.parts
    ? v.parts.map((n, i) => `${v.label} · ${p.stack?.[i]?.label ?? ''}: ${fmt.num(n)}`)
    : [`${v.label}: ${fmt.num(v.v ?? 0)}`];
  const move = (i: number) => {
    const next = Math.max(0, Math.min(p.values.length - 1, i));
    setFocus(next);
    const v = p.values[next];
    if (v) announce(titlesOf(v).join(', '), 'polite');
  };
  const onKeyDown = useNavKeys({
    next: () => move(focus + 1),
    prev: () => move(focus - 1),
    home: () => move(0),
    end: () => move(p.values.length - 1),
    enter: () => p.onActivate?.(focus),
  }, { visual: true });
  // The key handler reads only the key and its modifiers, which an SVG event has too.
  const ticks = p.values.map((v, i) => ({ v, i })).filter(({ v }) => v.tick);
  return (
    <figure className="chart-box" style={protoStyle('views.75100df3', [p.h ?? 160])}>
      <div className="chart-box__y" aria-hidden="true">
        {chartTicks(top).map((t, i) => <span key={i} style={protoStyle('views.b3a62da1', [(t / top) * 100])}>{fmt.num(t)}</span>)}
      </div>
      <div className="chart-box__plot">
        <svg className="chart" viewBox={`0 0 ${Math.max(1, p.values.length)} 100`} preserveAspectRatio="none" role="img" aria-label={p.label} tabIndex={0} onKeyDown={(e) => onKeyDown(e as unknown as KeyboardEvent<HTMLElement>)}>
          {chartTicks(top).map((t, i) => <line key={`g${i}`} className="chart__grid" x1={0} x2={p.values.length} y1={y(t)} y2={y(t)} />)}
          {p.values.flatMap((v, i) => {
            const parts = v.parts ?? [v.v ?? 0];
            let base = 0;
            return parts.map((n, j) => {
              const from = base;
              base += n;
              if (v.parts && n === 0) return null;
              return (
                <rect
                  key={`${i}-${j}`}
                  className={classNames('bar', v.today && 'is-today', p.cap && totalOf(v) > p.cap && 'is-over', i === focus && 'is-focus', p.stack?.[j]?.cls)}
                  x={i + BAR_INSET}
                  width={BAR_WIDTH}
                  y={y(from + n)}
                  height={(n / top) * 100}
                  style={p.color && !v.today ? protoStyle('views.75a48d28', [p.color]) : undefined}
                >
                  <title>{titlesOf(v)[j]}</title>
                </rect>
              );
            });
          })}
          {p.cap ? <line className="chart__cap" x1={0} x2={p.values.length} y1={y(p.cap)} y2={y(p.cap)} /> : null}
        </svg>
        {ticks.map(({ v, i }, k) => {
          const x = slotCentre(i, p.values.length);
          return <span key={i} className={classNames('chart-box__xt', k === ticks.length - 1 && x > END_TICK && 'is-end')} style={protoStyle('views.0dfc1bcf', [x])}>{v.tick}</span>;
        })}
      </div>
      <table className="sr-only">
        <caption>{p.label}</caption>
        <thead><tr><th>{tt('view.chartDate')}</th>{p.stack ? p.stack.map((s) => <th key={s.label}>{s.label}</th>) : <th>{p.series ?? ''}</th>}</tr></thead>
        <tbody>
          {p.values.map((v, i) => (
            <tr key={i}><th>{v.label}</th>{(v.parts ?? [v.v ?? 0]).map((n, j) => <td key={j}>{fmt.num(n)}</td>)}</tr>
          ))}
        </tbody>
      </table>
    </figure>
  );
}
