// The title bar's appearance menu: mode, the first six themes, all themes.
import { themes as themeCatalogue } from '../../../assets/theme/catalogue';
import { useApp, useI18n } from '../../app/AppRoot';
import { MenuPopover } from '../kit/MenuPopover';
import type { MenuEntry, MenuItem } from '../kit/menu-model';
import { usePrefs, useUiState } from './app-hooks';

const MODES = [['light', 'sys.light'], ['dark', 'sys.dark'], ['system', 'sys.system']] as const;

type AppearanceOverlay = { readonly type: 'menu'; readonly menu: 'appearance'; readonly anchor?: string; readonly align?: 'start' | 'end' };

export function appearanceOverlayOf(overlay: unknown): AppearanceOverlay | null {
  const o = overlay as { type?: unknown; menu?: unknown } | null;
  return o && o.type === 'menu' && o.menu === 'appearance' ? (o as AppearanceOverlay) : null;
}

/** Acts only on the three acts the menu offers, with arguments it offered. */
export function appearanceAct(item: MenuItem): { act: 'setMode' | 'setTheme' | 'go'; arg: string } | null {
  const arg = item.arg ?? '';
  if (item.act === 'setMode' && MODES.some(([m]) => m === arg)) return { act: 'setMode', arg };
  if (item.act === 'setTheme' && themeCatalogue.some((t) => t.id === arg)) return { act: 'setTheme', arg };
  if (item.act === 'go' && arg === 'settings:appearance') return { act: 'go', arg };
  return null;
}

export function AppearanceMenu() {
  const app = useApp();
  const { lang } = useI18n();
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const overlay = appearanceOverlayOf(ui.overlay);
  if (!overlay) return null;
  const at = lang === 'ar' ? 1 : 0;
  const items: MenuEntry[] = [
    { header: 'app.mode' },
    ...MODES.map(([mode, icon]): MenuItem => ({ label: `mode.${mode}`, icon, radio: true, checked: prefs.mode === mode, act: 'setMode', arg: mode })),
    '-',
    { header: 'app.theme' },
    ...themeCatalogue.slice(0, 6).map((t): MenuItem => ({ label: t.name[at], user: true, radio: true, checked: prefs.theme === t.id, act: 'setTheme', arg: t.id })),
    { label: 'app.allThemes', icon: 'tool.appearance', act: 'go', arg: 'settings:appearance' },
  ];
  const close = () => app.ui.patch({ overlay: null });
  return (
    <MenuPopover anchor={overlay.anchor ?? 'anchor-appearance'} align={overlay.align ?? 'end'} items={items} label="top.appearance"
      onClose={close}
      onSelect={(item) => {
        const chosen = appearanceAct(item);
        if (!chosen) return;
        if (chosen.act === 'setMode') app.settings.appearance.setMode(chosen.arg);
        else if (chosen.act === 'setTheme') app.settings.appearance.setTheme(chosen.arg);
        else app.router.openSettings('appearance');
      }} />
  );
}
