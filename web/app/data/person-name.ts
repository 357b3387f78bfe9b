// Who a person is, as the activity feed and comments draw them. This system
// keeps no directory of people, so every person is drawn with the generic
// avatar and the name the record carries.
import type { Lang } from '../../i18n/types';

/** An avatar drawn from a colour slot and initials. */
export type PersonAvatar = { readonly slot: number; readonly initials: string };

export type PersonName = { readonly person: PersonAvatar | null; readonly name: string };

export function personName(_app: unknown, _lang: Lang, _personId: string | null, name: string): PersonName {
  return { person: null, name };
}
