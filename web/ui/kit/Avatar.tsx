// A person's initials in their colour, with their photo over them when it loads.
import { useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { classNames } from './class-names';

export type AvatarPerson = { readonly name: string; readonly slot: string; readonly photo?: string | null; readonly initials?: string };

/** Up to two initials, from the first and last words of a name. */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const first = [...(words[0] ?? '')][0] ?? '';
  const last = words.length > 1 ? ([...(words.at(-1) ?? '')][0] ?? '') : '';
  return (first + last).toUpperCase();
}

export function Avatar({ person, size }: { readonly person: AvatarPerson | null; readonly size?: 'sm' | 'lg' }) {
  // A photo that failed once is dropped for good: no retry loop on a broken link.
  const [failed, setFailed] = useState<string | null>(null);
  if (!person) {
    return <span className="avatar avatar--unknown" aria-hidden="true"><Icon name="obj.person" size="sm" /></span>;
  }
  const photo = person.photo && person.photo !== failed ? person.photo : null;
  return (
    <span className={classNames('avatar', size && `avatar--${size}`)} aria-hidden="true" style={protoStyle('external.7228f5d4', [person.slot, person.slot])}>
      {person.initials ?? initialsOf(person.name)}
      {photo ? <img src={photo} alt="" onError={() => setFailed(photo)} /> : null}
    </span>
  );
}

export function AvatarGroup({ count, children }: { readonly count?: number; readonly children?: React.ReactNode }) {
  const { tt } = useI18n();
  return (
    <span className="avatar-group" role={count === undefined ? undefined : 'group'} aria-label={count === undefined ? undefined : tt('share.membersN', { n: count })}>
      {children}
    </span>
  );
}
