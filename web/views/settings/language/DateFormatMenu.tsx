// The date-format menu of the language page: opens from its select by
// click or key, lists each format with today's date, saves the choice.
import { useEffect } from 'react';
import type { AppContainer } from '../../../app/app';
import { useApp, useI18n } from '../../../app/AppRoot';
import type { DateFormat } from '../../../i18n/types';
import { Menu } from '../../../ui/kit/Menu';
import type { MenuItem } from '../../../ui/kit/menu-model';
import { Popover } from '../../../ui/kit/Popover';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { dateFormats, formatDateSample, oneOfOr } from './format-preview';

export const DATE_ANCHOR = 'anc-cfg-date';
const OPEN_KEYS = new Set(['Enter', ' ', 'ArrowDown']);

type MenuOverlay = { readonly type: 'menu'; readonly menu: 'cfgDate'; readonly anchor: string; readonly align: 'start' | 'end' };

function dateMenuOf(overlay: unknown): MenuOverlay | null {
  const o = overlay as { type?: unknown; menu?: unknown; anchor?: unknown; align?: unknown } | null;
  if (!o || o.type !== 'menu' || o.menu !== 'cfgDate') return null;
  const anchor = typeof o.anchor === 'string' && o.anchor !== '' ? o.anchor : DATE_ANCHOR;
  return { type: 'menu', menu: 'cfgDate', anchor, align: o.align === 'start' ? 'start' : 'end' };
}

export const openDateMenu = (app: Pick<AppContainer, 'ui'>) =>
  app.ui.patch({ overlay: { type: 'menu', menu: 'cfgDate', anchor: DATE_ANCHOR, align: 'end' } });

/** Only "dateFormat=" with one of the formats is saved; anything else is ignored. */
export function chosenDateFormat(arg: string | undefined): DateFormat | null {
  if (!arg?.startsWith('dateFormat=')) return null;
  const rest = arg.slice('dateFormat='.length);
  return (dateFormats as readonly string[]).includes(rest) ? (rest as DateFormat) : null;
}

export function DateFormatMenu() {
  const app = useApp();
  const { lang } = useI18n();
  const overlay = dateMenuOf(useUiState(app).overlay);
  const prefs = usePrefs(app);
  useEffect(() => {
    if (overlay) return;
    const onKey = (e: KeyboardEvent) => {
      if (!OPEN_KEYS.has(e.key) || e.ctrlKey || e.metaKey || e.altKey) return;
      if (!(e.target instanceof Element) || !e.target.closest(`#${DATE_ANCHOR}`)) return;
      e.preventDefault();
      openDateMenu(app);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [app, overlay]);
  if (!overlay) return null;
  const current = oneOfOr(dateFormats, prefs.dateFormat);
  const env = { lang, digits: prefs.digits === 'arab' ? ('arab' as const) : ('latn' as const), region: app.settings.region() };
  const now = app.platform.clock.now();
  const items: MenuItem[] = dateFormats.map((f) => ({
    label: `set.date.${f}`, radio: true, checked: f === current, act: 'cfgSet', arg: `dateFormat=${f}`,
    hint: <bdi className="num">{formatDateSample(f, env, now)}</bdi>,
  }));
  const close = () => app.ui.patch({ overlay: null });
  return (
    <Popover anchor={overlay.anchor} align={overlay.align} kind="menu" variant="bare" initialFocus="selected" onClose={close}>
      <Menu items={items} label="set.date.label" onSelect={(item) => {
        const format = chosenDateFormat(item.arg);
        if (format === null) return;
        saveSettingWithRetry(app, 'dateFormat', format);
        close();
      }} />
    </Popover>
  );
}
