// Key caps as message parts, for a key combination placed inside a
// sentence of the catalogue ("Use keys like {a} and {b}…").
import type { RenderingI18n } from '../../app/AppRoot';
import type { MessagePart } from '../../i18n/types';

export function keycapParts(i18n: Pick<RenderingI18n, 'keycaps' | 'el'>, combo: string, os: string): MessagePart {
  const keys = i18n.keycaps(combo, os).flat().map((k) => i18n.el('kbd', { class: 'kbd' }, k));
  return i18n.el('span', { class: 'kbd-combo', dir: 'ltr' }, ...keys);
}
