// A theme's miniature: a stage carrying the theme's own attributes, so the
// stylesheet draws a small window in that theme.
import { useI18n } from '../../../app/AppRoot';
import { Icon } from '../../../ui/icon';
import { protoStyle } from '../../../ui/style/proto-style';

export type ThemePreviewProps = {
  readonly theme: string;
  readonly mode: 'light' | 'dark';
  readonly accent: string | null;
  readonly reduceTransparency: boolean;
};

const ROWS = [
  { q: 'do', width: 78, done: false, selected: true },
  { q: 'schedule', width: 58, done: false, selected: false },
  { q: 'none', width: 46, done: true, selected: false },
] as const;

export function ThemePreview(p: ThemePreviewProps) {
  const { tt } = useI18n();
  return (
    <div className="theme-prev" aria-hidden="true" data-theme={p.theme} data-mode={p.mode} data-accent={p.accent ?? undefined}
      data-transparency={p.reduceTransparency ? 'reduce' : undefined}>
      <div className="tp__bar" />
      <div className="tp__body">
        <div className="tp__nav"><i className="is-current" /><i /><i /><i /></div>
        <div className="tp__main">
          <div className="tp__title">{tt('nav.upcoming')}</div>
          {ROWS.map((r) => (
            <div key={r.q} className={['tp__row', r.done ? 'is-done' : '', r.selected ? 'is-selected' : ''].filter(Boolean).join(' ')}>
              <Icon name={`prio.${r.q}`} size="xs" />
              <span className="tp__text" style={protoStyle('settings.51ffee59', [r.width])} />
            </div>
          ))}
          <span className="tp__btn" />
        </div>
      </div>
    </div>
  );
}
