// The head of the account page: who is signed in, to which source, and the
// way to edit the profile.
import { useApp, useI18n } from '../../../app/AppRoot';
import { accountChip, accountChipIdentity } from '../../../accounts/account-chip';
import { accountSourceName } from '../../../accounts/account-source-name';
import type { AccountState } from '../../../accounts/account-store';
import { Avatar, type AvatarPerson } from '../../../ui/kit/Avatar';
import { Badge } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { Card } from '../../../ui/kit/structure';
import { useUiState } from '../../../ui/shell/app-hooks';
import { Ltr } from './Ltr';

// The same person the title bar's account chip shows: no colour or no initials draw the unknown person.
function avatarPerson(sourceKind: string, state: AccountState): { readonly name: string; readonly person: AvatarPerson | null } {
  const chip = accountChip(sourceKind, accountChipIdentity(state));
  if (!chip.signedIn) return { name: '', person: null };
  return { name: chip.name, person: chip.person ? { name: chip.name, ...chip.person } : null };
}

export function ProfileCard({ state }: { readonly state: AccountState }) {
  const app = useApp();
  const { tt } = useI18n();
  const sourceKind = useUiState(app).source;
  const { name, person } = avatarPerson(sourceKind, state);
  const server = sourceKind === 'server';
  return (
    <Card cls="set-profile">
      <Avatar person={person} size="lg" />
      <div className="set-profile__text">
        <h2 className="set-profile__name t-heading"><bdi>{state.profile.displayName.trim() || state.profile.email || name}</bdi></h2>
        {state.profile.email ? <span className="t-secondary"><Ltr>{state.profile.email}</Ltr></span> : null}
        <Badge outline icon={server ? 'data.server' : 'data.online'}>{accountSourceName(app, sourceKind, tt)}</Badge>
      </div>
      <Button label={tt('acct.x.editProfile')} act="cfgDialog" arg="editProfile"
        onClick={() => app.ui.patch({ overlay: { type: 'editProfile' } })} />
    </Card>
  );
}
