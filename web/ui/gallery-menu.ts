// The menu the gallery shows inline and in its popover: every kind of entry.
import type { MenuEntry } from './kit/menu-model';

export const galleryMenu: MenuEntry[] = [
  { header: 'common.sort' },
  { label: 'date.today', radio: true, checked: true },
  { label: 'date.tomorrow', radio: true, checked: false },
  '-',
  { label: 'common.add', icon: 'act.add', hint: 'Mod+N' },
  { label: 'Work — a long list name that has to be cut off at the end of the row', user: true, dot: 'blue' },
  { label: '\u202eevil name', user: true, dot: 'red' },
  { label: 'common.close', checked: true },
  { label: 'common.remove', disabled: true, reason: 'common.cancel' },
  { label: 'date.nextWeek', sub: true, active: true },
  { label: 'common.delete', icon: 'act.delete', danger: true, hint: 'Del' },
];
