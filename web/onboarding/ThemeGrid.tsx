// The look step's themes: a grid of four columns with roving focus, each a
// miniature in the effective mode (dark for dark-only themes).
import { useState } from 'react';
import { themes } from '../../assets/theme/catalogue';
import { useI18n } from '../app/AppRoot';
import { Icon } from '../ui/icon';
import { useRovingFocus } from '../ui/interaction/roving';
import { ThemePreview } from '../views/settings/appearance/ThemePreview';

export function ThemeGrid(p: { readonly chosen: string; readonly mode: 'light' | 'dark'; readonly onChoose: (theme: string, darkOnly: boolean) => unknown }) {
  const { tt, lang } = useI18n();
  const selected = Math.max(0, themes.findIndex((t) => t.id === p.chosen));
  const [focus, setFocus] = useState(-1);
  const choose = (i: number) => {
    const theme = themes[i];
    if (theme && theme.id !== p.chosen) p.onChoose(theme.id, theme.darkOnly);
  };
  const roving = useRovingFocus({
    count: themes.length, activeIndex: focus >= 0 ? focus : selected, onActiveIndexChange: setFocus,
    orientation: 'grid', columns: 4, selectOnKey: true, onSelect: choose,
  });
  return (
    <div className="onb-themes" role="radiogroup" aria-label={tt('app.theme')}>
      {themes.map((theme, i) => (
        <button key={theme.id} type="button" role="radio" className="onb-theme" aria-checked={theme.id === p.chosen ? 'true' : 'false'}
          data-act="onbTheme" data-arg={theme.id} {...roving.getItemProps(i)} onClick={() => choose(i)}>
          <ThemePreview theme={theme.id} mode={theme.darkOnly ? 'dark' : p.mode} accent={null} reduceTransparency={false} />
          <span className="onb-theme__name">
            <span>{theme.name[lang === 'ar' ? 1 : 0]}</span>
            {theme.id === p.chosen ? <Icon name="act.check" size="sm" /> : null}
          </span>
          {theme.darkOnly ? <span className="t-caption t-secondary">{tt('onb.look.darkOnly')}</span> : null}
        </button>
      ))}
    </div>
  );
}
