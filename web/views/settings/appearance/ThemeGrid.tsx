// The theme grid: a radio group of miniatures moved through as four
// columns; arrows only preview, Space or a click selects.
import { useState, type FocusEvent, type KeyboardEvent } from 'react';
import type { ThemeSpec } from '../../../../assets/theme/catalogue';
import { useI18n } from '../../../app/AppRoot';
import { Icon } from '../../../ui/icon';
import { Badge } from '../../../ui/kit/badges';
import { useRovingFocus } from '../../../ui/interaction/roving';
import { ThemePreview } from './ThemePreview';

export type ThemeGridProps = {
  readonly themes: readonly ThemeSpec[];
  readonly current: string;
  readonly focused: string;
  /** The mode the previews use, before a dark-only theme forces dark. */
  readonly mode: 'light' | 'dark';
  readonly accent: string | null;
  readonly reduceTransparency: boolean;
  readonly onPreview: (id: string) => void;
  readonly onChoose: (id: string) => void;
};

export const THEME_COLUMNS = 4;

function ThemeCard({ theme, p, index, item }: {
  readonly theme: ThemeSpec; readonly p: ThemeGridProps; readonly index: number; readonly item: ReturnType<ReturnType<typeof useRovingFocus>['getItemProps']>;
}) {
  const { tt, lang } = useI18n();
  const current = theme.id === p.current;
  const badgeId = `theme-card-${theme.id}-b`;
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.key === ' ') {
      e.preventDefault();
      if (!e.repeat) p.onChoose(theme.id);
      return;
    }
    item.onKeyDown(e);
  };
  return (
    <button
      {...item} type="button" role="radio" aria-checked={current ? 'true' : 'false'} data-act="cfgTheme" data-arg={theme.id}
      data-index={index} className={['theme-card', current ? 'is-current' : '', theme.id === p.focused ? 'is-focus' : ''].filter(Boolean).join(' ')}
      aria-describedby={theme.default || theme.darkOnly ? badgeId : undefined}
      onKeyDown={onKeyDown} onKeyUp={(e) => { if (e.key === ' ') e.preventDefault(); }} onClick={() => p.onChoose(theme.id)}
    >
      <ThemePreview theme={theme.id} mode={theme.darkOnly ? 'dark' : p.mode} accent={current ? p.accent : null} reduceTransparency={p.reduceTransparency} />
      <span className="theme-card__name">
        <span>{theme.name[lang === 'ar' ? 1 : 0]}</span>
        {current ? <Icon name="act.check" size="sm" /> : null}
      </span>
      {theme.default || theme.darkOnly ? (
        <span id={badgeId} className="theme-card__badges">
          {theme.default ? <Badge>{tt('set.theme.default')}</Badge> : null}
          {theme.darkOnly ? <Badge icon="sys.dark">{tt('set.theme.darkOnly')}</Badge> : null}
        </span>
      ) : null}
    </button>
  );
}

export function ThemeGrid(p: ThemeGridProps) {
  const { tt } = useI18n();
  const [tabIndex, setTabIndex] = useState(-1);
  const focusedIndex = p.themes.findIndex((t) => t.id === p.focused);
  const currentIndex = Math.max(0, p.themes.findIndex((t) => t.id === p.current));
  const roving = useRovingFocus({
    count: p.themes.length,
    activeIndex: focusedIndex >= 0 ? focusedIndex : tabIndex >= 0 ? tabIndex : currentIndex,
    orientation: 'grid',
    columns: THEME_COLUMNS,
    loop: false,
    homeEnd: 'group',
    onActiveIndexChange: (i, cause) => {
      setTabIndex(i);
      const id = p.themes[i]?.id;
      if (cause === 'key' && id) p.onPreview(id);
    },
  });
  // Leaving the grid ends the preview.
  const onBlur = (e: FocusEvent<HTMLElement>) => {
    if (!e.currentTarget.contains(e.relatedTarget as Node | null) && p.focused !== '') p.onPreview('');
  };
  return (
    <div className="theme-grid set-theme-grid" role="radiogroup" aria-label={tt('set.theme.title')} onBlur={onBlur}>
      {p.themes.map((t, i) => <ThemeCard key={t.id} theme={t} p={p} index={i} item={roving.getItemProps(i)} />)}
    </div>
  );
}
