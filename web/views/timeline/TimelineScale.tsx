// The scale above the canvas: month names (years in the months zoom) on top,
// day numbers, week starts or months below, today marked.
import { useI18n } from '../../app/AppRoot';
import { classNames } from '../../ui/kit/class-names';
import { protoStyle } from '../../ui/style/proto-style';
import type { TimelineModel } from '../models/timeline-model';

export function TimelineScale({ model }: { readonly model: TimelineModel }) {
  const { fmt } = useI18n();
  const { window, scale } = model;
  const months = window.zoom === 'months';
  return (
    <div className="gantt__scale tl-scale" aria-hidden="true">
      {scale.top.map((m) => (
        <span key={`t${m.index}`} className="gantt__month" style={protoStyle('views.89f9cb69', [m.index * window.pxPerDay + 4])}>
          {months ? m.date.slice(0, 4) : fmt.date(m.date, 'month')}
        </span>
      ))}
      {scale.bottom.map((m) => (
        <span key={`b${m.index}`} className={classNames('gantt__day', m.index === window.todayIndex && 'is-today')}
          style={protoStyle('views.b81c337d', [m.index * window.pxPerDay, m.span * window.pxPerDay])}>
          {window.zoom === 'days' ? fmt.date(m.date, 'dayNum') : months ? fmt.date(m.date, 'monthShort') : fmt.date(m.date, 'short')}
        </span>
      ))}
    </div>
  );
}
