// The automatic-lock select of the security page and its menu of choices.
import { useState } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { K } from '../../../core/k';
import { readAutoLockMinutes } from '../../../lock/auto-lock-minutes';
import { Icon } from '../../../ui/icon';
import { Menu } from '../../../ui/kit/Menu';
import type { MenuItem } from '../../../ui/kit/menu-model';
import { Popover } from '../../../ui/kit/Popover';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { autoLockOptionLabel } from './security-model';

export const AUTOLOCK_ANCHOR = 'anc-cfg-autolock';

const argOf = (value: number | null) => `autoLock=${value === null ? 'never' : value}`;
const valueOf = (arg: string | undefined): number | null | undefined => {
  const raw = arg?.startsWith('autoLock=') ? arg.slice('autoLock='.length) : undefined;
  if (raw === undefined) return undefined;
  if (raw === 'never') return null;
  const n = Number(raw);
  return (K.autoLockOptions as readonly (number | null)[]).includes(n) ? n : undefined;
};

export function AutoLockSelect({ disabled, describedBy }: { readonly disabled: boolean; readonly describedBy?: string }) {
  const app = useApp();
  const { tt } = useI18n();
  usePrefs(app);
  const open = (useUiState(app).overlay as { menu?: string } | null)?.menu === 'cfgAutoLock';
  const label = autoLockOptionLabel(readAutoLockMinutes(app.platform.storage));
  return (
    <button type="button" id={AUTOLOCK_ANCHOR} className="input select set-select" aria-haspopup="menu" aria-expanded={open ? 'true' : 'false'}
      aria-label={tt('pin.autoLock')} aria-describedby={disabled ? describedBy : undefined} disabled={disabled}
      data-act="cfgMenu" data-arg="cfgAutoLock"
      onClick={() => app.ui.patch({ overlay: open ? null : { type: 'menu', menu: 'cfgAutoLock', anchor: AUTOLOCK_ANCHOR, align: 'end' } })}>
      <span className="select__value">{tt(label.key, label.params)}</span>
      <Icon name="act.select" size="xs" />
    </button>
  );
}

export function AutoLockMenu() {
  const app = useApp();
  const { tt } = useI18n();
  usePrefs(app);
  const [, redraw] = useState(0);
  const current = readAutoLockMinutes(app.platform.storage);
  const items: MenuItem[] = (K.autoLockOptions as readonly (number | null)[]).map((value) => {
    const label = autoLockOptionLabel(value);
    return { label: tt(label.key, label.params), user: true, radio: true, checked: value === current, act: 'cfgSet', arg: argOf(value) };
  });
  const close = () => app.ui.patch({ overlay: null });
  return (
    <Popover anchor={AUTOLOCK_ANCHOR} align="end" kind="menu" variant="bare" initialFocus="selected" onClose={close}>
      <Menu items={items} label="pin.autoLock" onSelect={(item) => {
        const value = valueOf(item.arg);
        if (value === undefined) return;
        let saved = false;
        try {
          const result = app.settings.set('autoLock', value);
          saved = result.ok && result.persisted;
        } catch {
          saved = false;
        }
        if (!saved) {
          app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
          redraw((n) => n + 1);
          return;
        }
        close();
      }} />
    </Popover>
  );
}
